/*
 * Tests two enumerators over reference-counted interfaces: the disc-image format list built for a
 * project type through a serializer, and CEnumInterfaceColl with its holder. The fakes count
 * references, and a format appends its name to a shared vector when it ends, so each test can
 * check who holds which reference and in what order objects die. walk drains an enumerator and
 * releases every element it is handed. The vector and the serializer must outlive every fake made
 * from them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CEnumInterfaceColl.h"
#include "vexcda/appcore/EnumDiscImageFileFormats.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IString.h"

namespace {

// A file format that counts its references and records its end.
class FakeFormat : public vlmx::IFileFormat {
public:
    // Starts with one reference, owned by its creator; the ended vector is held by reference.
    FakeFormat(std::string name, std::vector<std::string>& ended) : m_name(std::move(name)), m_ended(ended) {}
    int32_t AddRef() override { return ++m_references; }
    // The last Release records the name before deleting, so a test can read both the order and the
    // count of ends.
    int32_t Release() override {
        const int32_t left = --m_references;
        if (left == 0) {
            m_ended.push_back(m_name);
            delete this;
        }
        return left;
    }
    // Answers only id 0 and its own kId, adding a reference for the caller; any other id clears
    // the out pointer.
    bool QueryInterface(int32_t id, void** out) override {
        if (id == 0 || id == kId) {
            AddRef();
            *out = this;
            return true;
        }
        *out = nullptr;
        return false;
    }
    vlmx::IString* GetFormatName() override { return nullptr; }
    vlmx::IString* GetFormatId() override { return nullptr; }
    vlmx::IEnum* GetExtensions() override { return nullptr; }
    const std::string& name() const { return m_name; }

private:
    // The private destructor leaves Release as the only way to end the object.
    ~FakeFormat() override = default;
    int32_t m_references = 1;
    std::string m_name;
    std::vector<std::string>& m_ended;
};

// A name string with one starting reference that answers no interface query.
class FakeName : public vlmx::IString {
public:
    explicit FakeName(std::string text) : m_text(std::move(text)) {}
    int32_t AddRef() override { return ++m_references; }
    int32_t Release() override {
        const int32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    int32_t getLength() override { return static_cast<int32_t>(m_text.size()); }
    const char* getText() override { return m_text.c_str(); }
    const char16_t* getWideText() override { return u""; }

private:
    ~FakeName() override = default;
    int32_t m_references = 1;
    std::string m_text;
};

class FakeSerializer : public vlmx::IMultiURLSerializer {
public:
    explicit FakeSerializer(std::vector<std::string>& ended) : m_ended(ended) {}
    // Fixed counts: the serializer lives on the test's stack, and reference counting never deletes
    // it.
    int32_t AddRef() override { return 2; }
    int32_t Release() override { return 1; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    bool WriteSource(IInterface*, vlmx::IString*, vlmx::IString*, int32_t) override { return false; }
    bool SaveProject(IInterface*, vlmx::IString*, vlmx::IString*) override { return false; }
    // A key present in unknown, whatever its bool, makes registration fail with null; otherwise
    // the caller gets a new format holding one reference.
    vlmx::IFileFormat* RegisterFormat(vlmx::IString* formatName) override {
        const std::string key = formatName->getText();
        if (unknown.count(key)) return nullptr;
        return new FakeFormat(key, m_ended);
    }
    bool LoadProject(vlmx::IString*, vlmx::IString*, int32_t, void**) override { return false; }
    std::map<std::string, bool> unknown;

private:
    std::vector<std::string>& m_ended;
};

// Hands the caller a name holding one reference.
vlmx::IString* makeName(const char* key) { return new FakeName(key); }

// Drains the enumerator from its current position, not from the start.
std::vector<std::string> walk(vlmx::IEnum* enumerator) {
    std::vector<std::string> names;
    while (enumerator->hasMore()) {
        void* format = nullptr;
        // next must return the same pointer it writes to the out parameter.
        EXPECT_EQ(enumerator->next(vlmx::IFileFormat::kId, &format), format);
        // A null from next still moves the walk on, so such an element adds no name.
        if (!format) continue;
        names.push_back(static_cast<FakeFormat*>(static_cast<vlmx::IFileFormat*>(format))->name());
        // Every element handed out carries a reference for the caller, released once its name is
        // read.
        static_cast<vlmx::IFileFormat*>(format)->Release();
    }
    return names;
}

TEST(DiscImageFormats, TheListFollowsTheProjectType) {
    std::vector<std::string> ended;
    FakeSerializer serializer(ended);
    vlmx::IEnum* audio = EnumDiscImageFileFormats(0, serializer, makeName);
    // Project type 0 lists two formats; type 1 adds the ISO format as a third key.
    EXPECT_EQ(audio->getCount(), 2);
    EXPECT_EQ(walk(audio), (std::vector<std::string>{"fileformat.discimage.cuebin", "fileformat.discimage.vlmx"}));
    // The enumerator comes back holding one reference, owned by the caller.
    EXPECT_EQ(audio->Release(), 0);
    vlmx::IEnum* data = EnumDiscImageFileFormats(1, serializer, makeName);
    EXPECT_EQ(walk(data), (std::vector<std::string>{"fileformat.discimage.cuebin", "fileformat.discimage.vlmx",
                                                     "fileformat.discimage.iso"}));
    data->Release();
    for (int type = 0; type <= 38; ++type) {
        // Three keys mark the types whose list includes ISO; every type not named below must have
        // a different count.
        const bool iso = DiscImageFormatKeys(type).size() == 3;
        const bool expected = type == 1 || type == 2 || type == 8 || type == 13 || type == 14 || type == 15 ||
                              type == 18 || type == 25 || type == 26 || type == 27 || type == 31 || type == 32 ||
                              type == 33 || type == 34 || type == 36;
        EXPECT_EQ(iso, expected) << type;
    }
}

TEST(DiscImageFormats, AKeyWithoutAFormatIsLeftOut) {
    std::vector<std::string> ended;
    FakeSerializer serializer(ended);
    serializer.unknown["fileformat.discimage.vlmx"] = true;
    vlmx::IEnum* formats = EnumDiscImageFileFormats(1, serializer, makeName);
    // A key the serializer cannot register is dropped, leaving two formats and a count of 2.
    EXPECT_EQ(formats->getCount(), 2);
    EXPECT_EQ(walk(formats), (std::vector<std::string>{"fileformat.discimage.cuebin", "fileformat.discimage.iso"}));
    formats->Release();
    // A name factory that always returns null leaves the list empty.
    vlmx::IEnum* none = EnumDiscImageFileFormats(0, serializer, [](const char*) -> vlmx::IString* { return nullptr; });
    EXPECT_EQ(none->getCount(), 0);
    EXPECT_FALSE(none->hasMore());
    none->Release();
}

TEST(EnumInterfaceColl, FollowsTheEnumeratorContract) {
    std::vector<std::string> ended;
    std::vector<vlmx::IFileFormat*> elements = {new FakeFormat("a", ended), new FakeFormat("b", ended), nullptr,
                                                new FakeFormat("c", ended)};
    // The holder takes references of its own: after the test drops its own references, no format
    // has ended.
    auto* holder = new vlmx::CEnumInterfaceCollHolder<vlmx::IFileFormat>(elements);
    for (vlmx::IFileFormat* element : elements) {
        if (element) element->Release();
    }
    EXPECT_TRUE(ended.empty());
    // Four entries give a count of 3, so the null entry is not counted.
    EXPECT_EQ(holder->getCount(), 3);

    void* self = nullptr;
    // Ids 40 and 0 both answer with the holder as IEnum and add a reference, released right after;
    // id 53 fails and clears the out pointer.
    ASSERT_TRUE(holder->QueryInterface(40, &self));
    EXPECT_EQ(self, static_cast<vlmx::IEnum*>(holder));
    static_cast<vlmx::IEnum*>(self)->Release();
    ASSERT_TRUE(holder->QueryInterface(0, &self));
    static_cast<vlmx::IEnum*>(self)->Release();
    void* other = reinterpret_cast<void*>(1);
    EXPECT_FALSE(holder->QueryInterface(53, &other));
    EXPECT_EQ(other, nullptr);

    void* element = nullptr;
    EXPECT_EQ(holder->next(53, &element), nullptr);  // an id the element lacks: null, yet the walk moves on
    // The failed next above consumed a, so the walk starts at b.
    EXPECT_EQ(walk(holder), (std::vector<std::string>{"b", "c"}));
    element = reinterpret_cast<void*>(1);
    // Past the end, next returns null, clears the out pointer and also accepts a null out pointer.
    EXPECT_EQ(holder->next(70, &element), nullptr);
    EXPECT_EQ(element, nullptr);
    EXPECT_FALSE(holder->hasMore());
    EXPECT_EQ(holder->next(70, nullptr), nullptr);

    // reset rewinds to the first entry; the next call hands out a, with a reference the test must
    // release.
    EXPECT_TRUE(holder->reset());
    EXPECT_EQ(holder->next(70, &element), element);
    static_cast<vlmx::IFileFormat*>(element)->Release();

    // A clone starts at its source's current position, here just after a, and shares the holder's
    // elements.
    vlmx::IEnum* clone = holder->clone();
    EXPECT_EQ(clone->getCount(), 3);
    EXPECT_EQ(holder->Release(), 1);  // the clone keeps the holder and its elements
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(walk(clone), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(clone->reset());
    // Cloned after the reset, the new clone starts at a. Releasing the first clone returns 0 yet
    // ends nothing, since the clone of the clone still keeps the holder.
    vlmx::IEnum* cloneOfClone = clone->clone();
    EXPECT_EQ(clone->Release(), 0);
    EXPECT_EQ(walk(cloneOfClone), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cloneOfClone->Release(), 0);
    // Only the last release ends the holder, which then drops its elements in their order.
    EXPECT_EQ(ended, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(EnumInterfaceColl, ABorrowedRangeKeepsItsKeeper) {
    std::vector<std::string> ended;
    auto* keeper = new FakeFormat("keeper", ended);
    std::vector<vlmx::IFileFormat*> range = {keeper};
    // The enumerator walks a range it does not own, from begin to end starting at begin, and keeps
    // its own reference on keeper; the vector must outlive it and every clone.
    auto* enumerator =
        new vlmx::CEnumInterfaceColl<std::vector<vlmx::IFileFormat*>::iterator>(range.begin(), range.end(),
                                                                                 range.begin(), keeper);
    keeper->Release();
    EXPECT_TRUE(ended.empty());
    // The clone takes its own reference on keeper, so releasing the first enumerator ends nothing.
    vlmx::IEnum* clone = enumerator->clone();
    enumerator->Release();
    EXPECT_EQ(walk(clone), (std::vector<std::string>{"keeper"}));
    clone->Release();
    // keeper ends only with the clone's release.
    EXPECT_EQ(ended, (std::vector<std::string>{"keeper"}));
}

} // namespace
