// The program's main is MFC's start (library mfc_main).

#include <mfc/CWinApp.h>

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
