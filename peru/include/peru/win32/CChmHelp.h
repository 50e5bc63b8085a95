#pragma once
// A compiled HTML help file. Its topics are shown in the desktop's browser
// from the help's HTML pages in the folder beside the file that bears the
// file's name without ".chm"; without that folder a CHM viewer (xchm) opens
// the topic inside the file, and failing that the desktop opens the file.
// Programs are started with the topic as one argument, never through a shell.

#include <string>

#include "peru/CObject.h"
#include "peru/IHelp.h"
#include "peru/IProcessFactory.h"
#include "peru/IURI.h"

namespace peru::win32 {

class CChmHelp : public CObject, public virtual IHelp {
public:
    // Keeps a clone of the URI; programs start through the process manager.
    explicit CChmHelp(const P<IURI>& helpFile);
    // Programs start through the given factory.
    CChmHelp(const P<IURI>& helpFile, const P<IProcessFactory>& processes);

    void showTopic(const String& topic) override;

    // The page of a topic inside the help: "." and "/" become "_" and ".htm"
    // goes before the first "#" or at the end (burn.data#step2 gives
    // burn_data.htm#step2).
    static String topicPage(const String& topic);

private:
    void run(const std::string& program, const std::string& argument);

    P<IURI> m_helpFile;
    P<IProcessFactory> m_processes;
};

} // namespace peru::win32
