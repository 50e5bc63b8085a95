#pragma once
// The image manager: registered loaders chosen by file extension or by trial,
// and registered savers asked from the last registered to the first.

#include <map>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/String.h"
#include "peru/gui/IImageManager.h"

namespace peru::gui {

class CImageManager : public CObject, public virtual IImageManager {
public:
    CImageManager();
    ~CImageManager() override;
    CImageManager(const CImageManager&) = delete;
    CImageManager& operator=(const CImageManager&) = delete;

    P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) override;
    // Never null: throws CError when no loader gives an image.
    P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) override;
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override;
    // Every loader's extensions in registration order, duplicates kept.
    P<IEnum> getSupportedExtensions() override;

    bool canSave(int32_t format, IValueList* options, bool flag) override;
    bool trySaveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                      bool flag) override;
    bool trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                      bool flag) override;
    void saveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                   bool flag) override;
    void saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                   bool flag) override;

    void registerLoader(IImageLoader* loader) override;
    void unregisterLoader(IImageLoader* loader) override;
    void registerSaver(IImageSaver* saver) override;
    void unregisterSaver(IImageSaver* saver) override;

private:
    struct ExtensionLess {
        bool operator()(const String& a, const String& b) const {
            return a->compare(b, 0, -1) < 0;
        }
    };

    P<CArray> m_loaders;
    P<CArray> m_savers;
    // No references: an entry is valid while its loader is in m_loaders.
    std::map<String, IImageLoader*, ExtensionLess> m_index;
};

}  // namespace peru::gui
