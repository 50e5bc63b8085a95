#pragma once
// The animation manager: registered animation loaders chosen by file
// extension for URIs and by trial for streams.

#include <map>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/String.h"
#include "peru/gui/IAnimationManager.h"

namespace peru::gui {

class CAnimationManager : public CObject, public virtual IAnimationManager {
public:
    CAnimationManager();
    ~CAnimationManager() override;
    CAnimationManager(const CAnimationManager&) = delete;
    CAnimationManager& operator=(const CAnimationManager&) = delete;

    P<IAnimation> tryLoadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    // Null for a URI whose extension no loader claims; there is no trial.
    P<IAnimation> tryLoadAnimation(IURI* uri, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IURI* uri, IValueList* options, bool flag) override;
    P<IEnum> getSupportedExtensions() override;

    void registerLoader(IAnimationLoader* loader) override;
    void unregisterLoader(IAnimationLoader* loader) override;

private:
    struct ExtensionLess {
        bool operator()(const String& a, const String& b) const {
            return a->compare(b, 0, -1) < 0;
        }
    };

    P<CArray> m_loaders;
    // No references: an entry is valid while its loader is in m_loaders.
    std::map<String, IAnimationLoader*, ExtensionLess> m_index;
};

}  // namespace peru::gui
