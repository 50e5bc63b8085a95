#pragma once
// Registers the main dialog's template (1680) with the program's resources,
// once.

void RegisterMainDlgTemplate();
