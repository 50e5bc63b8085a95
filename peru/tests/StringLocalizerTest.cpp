// CStringLocalizer: lookups with English defaults, empty and null texts,
// letter case of keys, fallbacks (also ones that form a cycle), the
// process-wide localizer and use from several threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/CStringLocalizer.h"
#include "peru/IStringLocalizer.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru::test {
namespace {

// Tests the localizer that maps text keys to translated texts. Each test builds its own localizers
// through newLocalizer, registers texts with setText, and checks what localize answers: the
// registered text, or the caller's default object itself when the key has no text. Keys are
// compared character by character and keep their letter case. A null text counts as no text, so
// the lookup goes on to the fallback localizer. Later tests check that fallbacks are reference
// counted, that fallback cycles end at the default, that the process-wide localizer is a
// CStringLocalizer, and that texts, lookups and fallback changes from several threads agree.
P<CStringLocalizer> newLocalizer() {
    return createObject<CStringLocalizer>(__FILE__, __LINE__);
}

TEST(StringLocalizerTest, FreshLocalizerAnswersTheDefaultObjectItself) {
    P<CStringLocalizer> localizer = newLocalizer();
    String defaultText("KB");
    // With no texts registered, the default object itself comes back, not a copy, so the pointer
    // comparison below holds. A null default likewise comes back null.
    String answer = localizer->localize("peru.dataSize.KB", defaultText);
    EXPECT_EQ(answer.get(), defaultText.get());
    EXPECT_TRUE(localizer->localize("peru.x", String(null))->isNull());
}

TEST(StringLocalizerTest, RegisteredTextsAnswerTheirKeysOnly) {
    P<CStringLocalizer> localizer = newLocalizer();
    localizer->setText("peru.dataSize.KB", u"Ko");
    localizer->setText("peru.dataSize.MB", u"Mo");
    localizer->setText("peru.empty", "");
    localizer->setText("peru.null", String(null));
    struct Case {
        String key;
        const char* expected;
    };
    // The UTF-16 key matches the UTF-8 one because keys compare by characters, not by encoding.
    // Differently cased keys and the prefix "peru.dataSize" do not match. An empty text is
    // returned as it is, while a null text falls back to the default.
    const Case cases[] = {
        {"peru.dataSize.KB", "Ko"},
        {u"peru.dataSize.KB", "Ko"},         // the same key in UTF-16
        {"peru.dataSize.MB", "Mo"},
        {"peru.datasize.kb", "default"},     // keys keep their letter case
        {"PERU.DATASIZE.KB", "default"},
        {"peru.dataSize", "default"},
        {"peru.empty", ""},                  // an empty text is a text
        {"peru.null", "default"},            // a null text is none
        {"", "default"},
    };
    for (const Case& c : cases) {
        String answer = localizer->localize(c.key, "default");
        EXPECT_EQ(utf8(answer), c.expected) << utf8(c.key);
        // The answer is never null, because every case here passes the non-null default "default".
        EXPECT_FALSE(answer->isNull()) << utf8(c.key);
    }
}

TEST(StringLocalizerTest, SetTextReplacesAndClearRemovesEveryText) {
    P<CStringLocalizer> localizer = newLocalizer();
    localizer->setText("peru.a", "first");
    // A second setText for the same key replaces the first text; clear then removes both keys'
    // texts at once.
    localizer->setText("peru.a", "second");
    localizer->setText("peru.b", "b");
    EXPECT_EQ(utf8(localizer->localize("peru.a", "d")), "second");
    localizer->clear();
    EXPECT_EQ(utf8(localizer->localize("peru.a", "d")), "d");
    EXPECT_EQ(utf8(localizer->localize("peru.b", "d")), "d");
}

TEST(StringLocalizerTest, PlaceholdersAreLeftForTheCallerToFill) {
    P<CStringLocalizer> localizer = newLocalizer();
    localizer->setText("peru.CFileNotFoundError.Desc", u"Datei '%FILE%' nicht gefunden.");
    // localize returns the registered text unchanged, with %FILE% still in it; only the caller's
    // replace fills it in. An untranslated key gives the default, which is filled the same way.
    String text = localizer->localize("peru.CFileNotFoundError.Desc", "File '%FILE%' not found.");
    EXPECT_EQ(utf8(text), "Datei '%FILE%' nicht gefunden.");
    EXPECT_EQ(utf8(text.replace("%FILE%", "/tmp/a.txt")), "Datei '/tmp/a.txt' nicht gefunden.");
    String untranslated = localizer->localize("peru.CFileAccessDeniedError.Desc", "'%FILE%' denied.");
    EXPECT_EQ(utf8(untranslated.replace("%FILE%", "b")), "'b' denied.");
}

TEST(StringLocalizerTest, KeysWithoutATextAskTheFallback) {
    P<CStringLocalizer> localizer = newLocalizer();
    P<CStringLocalizer> fallback = newLocalizer();
    localizer->setText("peru.own", "own");
    localizer->setText("peru.both", "here");
    // A null text registered here counts as no text, so "peru.nullHere" is answered by the
    // fallback's "there".
    localizer->setText("peru.nullHere", String(null));
    fallback->setText("peru.both", "there");
    fallback->setText("peru.fallbackOnly", "there");
    fallback->setText("peru.nullHere", "there");
    localizer->setFallback(fallback);
    // A count of 2 is the test's own P plus the reference the localizer keeps on its fallback.
    EXPECT_EQ(fallback->getRefCount(), 2);

    EXPECT_EQ(utf8(localizer->localize("peru.own", "d")), "own");
    EXPECT_EQ(utf8(localizer->localize("peru.both", "d")), "here");
    EXPECT_EQ(utf8(localizer->localize("peru.fallbackOnly", "d")), "there");
    EXPECT_EQ(utf8(localizer->localize("peru.nullHere", "d")), "there");
    String defaultText("d");
    // A key found in neither localizer still returns the very default object, even after passing
    // through the fallback.
    EXPECT_EQ(localizer->localize("peru.nowhere", defaultText).get(), defaultText.get());

    localizer->setFallback(nullptr);
    // Clearing the fallback gives up the localizer's reference, which brings the count back to 1.
    EXPECT_EQ(fallback->getRefCount(), 1);
    EXPECT_EQ(utf8(localizer->localize("peru.fallbackOnly", "d")), "d");
    localizer->setFallback(nullptr);  // no fallback: nothing changes
    EXPECT_EQ(utf8(localizer->localize("peru.own", "d")), "own");
}

TEST(StringLocalizerTest, SetFallbackReleasesTheFormerFallback) {
    P<CStringLocalizer> localizer = newLocalizer();
    P<CStringLocalizer> first = newLocalizer();
    P<CStringLocalizer> second = newLocalizer();
    second->setText("peru.k", "second");
    localizer->setFallback(first);
    localizer->setFallback(first);
    // Setting the same fallback twice still leaves one reference in the localizer, so the count
    // stays at 2.
    EXPECT_EQ(first->getRefCount(), 2);
    localizer->setFallback(second);
    // Switching to another fallback releases the first one, and lookups now go to second.
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(utf8(localizer->localize("peru.k", "d")), "second");
    localizer->setFallback(nullptr);
}

TEST(StringLocalizerTest, FallbacksThatFormACycleAnswerTheDefault) {
    P<CStringLocalizer> a = newLocalizer();
    P<CStringLocalizer> b = newLocalizer();
    b->setText("peru.inB", "from b");
    // a and b are each other's fallback, so a key missing from both must end at the default
    // instead of asking back and forth without end.
    a->setFallback(b);
    b->setFallback(a);
    EXPECT_EQ(utf8(a->localize("peru.missing", "d")), "d");
    EXPECT_EQ(utf8(b->localize("peru.missing", "d")), "d");
    // A key found in b is still reached through a's fallback, even with the cycle in place.
    EXPECT_EQ(utf8(a->localize("peru.inB", "d")), "from b");

    // Two threads asking both ends of the cycle at once must not deadlock.
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i) EXPECT_EQ(utf8(b->localize("peru.missing", "d")), "d");
    });
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(utf8(a->localize("peru.missing", "d")), "d");
    other.join();

    // A localizer that is its own fallback is a cycle of one, and it too answers the default.
    a->setFallback(a);
    EXPECT_EQ(utf8(a->localize("peru.missing", "self")), "self");
    // Each localizer holds a reference on its fallback. Resetting both fallbacks breaks the mutual
    // references, so the counts can fall to zero once the test's pointers go.
    a->setFallback(nullptr);
    b->setFallback(nullptr);
}

TEST(StringLocalizerTest, ProcessWideLocalizerIsOneCStringLocalizer) {
    IStringLocalizer* global = getGlobalObject<IStringLocalizer>().get();
    ASSERT_NE(global, nullptr);
    // Both calls give the same object, so there is one process-wide localizer.
    EXPECT_EQ(global, getGlobalObject<IStringLocalizer>().get());
    EXPECT_NE(tryCast<CStringLocalizer>(global), nullptr);

    // A null text stands for none, so the test leaves the shared localizer as it found it.
    const String key("peru.StringLocalizerTest.Text");
    String defaultText("Unit test text");
    // The free localize function answers from the process-wide localizer. The key starts with no
    // text, so the default object itself comes back.
    EXPECT_EQ(localize(key, defaultText).get(), defaultText.get());
    global->setText(key, u"Translated");
    EXPECT_EQ(utf8(localize(key, defaultText)), "Translated");
    // Registering a null text removes the translation again, so other tests see the shared
    // localizer unchanged.
    global->setText(key, String(null));
    EXPECT_EQ(localize(key, defaultText).get(), defaultText.get());
}

TEST(StringLocalizerTest, ConcurrentTextsLookupsAndFallbackChanges) {
    P<CStringLocalizer> localizer = newLocalizer();
    P<CStringLocalizer> fallback = newLocalizer();
    localizer->setText("peru.shared", "shared");
    fallback->setText("peru.fallback", "fallback");
    localizer->setFallback(fallback);

    constexpr int threadCount = 8;
    constexpr int rounds = 400;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread writes only its own keys (seven per thread, by i % 7), so reading the key
        // back right away must give the text the same thread just set.
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                std::string key = "peru.thread" + std::to_string(t) + ".k" + std::to_string(i % 7);
                std::string text = "T" + std::to_string(t) + "-" + std::to_string(i);
                localizer->setText(String(key.c_str()), String(text.c_str()));
                // Mismatches are counted in an atomic and checked once after every thread has
                // joined.
                if (utf8(localizer->localize(String(key.c_str()), "d")) != text) ++failures;
                if (utf8(localizer->localize("peru.shared", "d")) != "shared") ++failures;
                if (utf8(localizer->localize("peru.fallback", "d")) != "fallback") ++failures;
                if (utf8(localizer->localize("peru.none", "d")) != "d") ++failures;
                // Thread 0 keeps setting the same fallback while the other threads are looking up
                // through it, so "peru.fallback" must keep answering "fallback".
                if (t == 0) localizer->setFallback(fallback);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    localizer->setFallback(nullptr);
}

} // namespace
} // namespace peru::test
