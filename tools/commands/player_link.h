#pragma once
// The header's link of a quiz that gives no web address: the address the
// player shows there, chosen when the player (and the builder carrying it) is
// built, and whether it leads to a site at all. Portable: no windows.h.
#include <string>

// The address the player's link shows in a quiz that gives none: the same in
// every quiz.
const char* PlayerWebAddress();

// Whether `address` names a site of the reserved domain "example", which no
// site can have (the player's address unless its build chose another).
bool LeadsNowhere(const std::string& address);
