#pragma once
// What the image and animation managers share: the extension index keyed by
// lower-cased extension and the stream trial over the registered loaders.

#include "peru/CArray.h"
#include "peru/CResetableInStreamEmulator.h"
#include "peru/IResetableInStream.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru::gui::detail {

// The URI's extension in lower case; null when it has none.
inline String lowerExtension(IURI* uri) {
    if (!uri || !uri->hasExtension()) return null;
    String extension = uri->getExtension();
    if (extension->isNull() || extension->getLength() == 0) return null;
    return String(extension->toLowerCase());
}

template <class Index, class Loader>
void indexExtensions(Index& index, Loader* loader) {
    P<IEnum> extensions = loader->getSupportedExtensions();
    if (!extensions) return;
    while (extensions->hasMoreElements()) {
        P<IBase> element = extensions->next();
        auto* text = tryCast<IString>(element.get());
        if (!text) continue;
        index[String(text->toLowerCase())] = loader;
    }
}

template <class Index>
typename Index::mapped_type findByExtension(const Index& index, IURI* uri) {
    const String extension = lowerExtension(uri);
    if (extension->isNull()) return nullptr;
    const auto found = index.find(extension);
    return found == index.end() ? nullptr : found->second;
}

// The stream the trial reads: the caller's when it is resettable or when only
// one loader will read it, else an emulator that records what is read.
inline P<IInStream> prepareStream(IInStream* stream, int loaderCount) {
    if (!stream || tryCast<IResetableInStream>(stream) || loaderCount <= 1) return P<IInStream>(stream);
    return createObject<CResetableInStreamEmulator>(__FILE__, __LINE__, P<IInStream>(stream));
}

// Asks the loaders from the last registered to the first; between attempts
// that give null the stream goes back to where the trial started.
template <class Result, class Loader, class Attempt>
P<Result> tryEachLastFirst(IArray& loaders, IInStream* stream, Attempt attempt) {
    const int count = loaders.getSize();
    P<IStreamMarker> marker;
    IResetableInStream* resetable = tryCast<IResetableInStream>(stream);
    if (count > 1 && resetable) marker = resetable->createMarker();
    P<Result> result;
    for (int i = count - 1; i >= 0 && !result; --i) {
        auto* loader = tryCast<Loader>(loaders.get(i));
        if (!loader) continue;
        result = attempt(loader);
        if (!result && i > 0 && marker) resetable->resetToMarker(marker.get());
    }
    return result;
}

}  // namespace peru::gui::detail
