#pragma once
// The verification of a quiz executable, as the player will load it: shared
// by the check command and by build, which reads back what it wrote.
#include <windows.h>

#include <string>
#include <vector>

#include "tools/builder/report.h"

// Lists and verifies every resource of a quiz executable; `lines` gets the
// listing, `report` the problems, naming `where`.
void CheckQuizModule(HMODULE module, const std::string& where, std::vector<std::string>& lines, Report& report);
