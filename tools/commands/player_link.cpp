/*
 * Gives the web address set at build time and recognises names under the reserved domain.
 */
#include "tools/commands/player_link.h"

const char* PlayerWebAddress() {
  return QUIZ_WEB_ADDRESS;
}

bool LeadsNowhere(const std::string& address) {
  static const char kReserved[] = ".example";
  const size_t length = sizeof kReserved - 1;
  // Skips the dot, for the bare name.
  return address == kReserved + 1 ||
         (address.size() > length && address.compare(address.size() - length, length, kReserved) == 0);
}
