#pragma once
// The two services of the application that the playlist resolver uses: the
// feature set (CVexCDAApp::HasFeature) and the problem report
// (CProblemReportDocument::AddError). The application object gives them;
// tests give a stand-in.

#include <string>

class IAudioPlaylistResolverHost {
public:
    virtual ~IAudioPlaylistResolverHost() = default;
    virtual bool HasFeature(int feature) const = 0;
    virtual void AddError(const std::u16string& text) = 0;
};
