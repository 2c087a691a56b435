/*
 * Recognises date formats by id range for the built-in ones and by scanning the code for custom
 * ones. The scan sets one flag at the first date or time letter that counts and keeps going,
 * because a later elapsed-time bracket can still turn the answer to false. An unclosed quote or
 * bracket ends it with the flag as it stands.
 */
#include "core/xlsx/date_format.h"

namespace tb::xlsx::inline reading {

bool isBuiltinDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(std::string_view code) {
  bool dateLetter = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    switch (c) {
      case ';':
        return dateLetter;
      case '"': {
        size_t close = code.find('"', i + 1);
        if (close == std::string_view::npos) return dateLetter;
        i = close;
        break;
      }
      case '[': {
        size_t close = code.find(']', i + 1);
        if (close == std::string_view::npos) return dateLetter;
        std::string_view inside = code.substr(i + 1, close - i - 1);
        // Elapsed time is one letter repeated, such as [h] or [mm]. [Red] mixes letters, so it is
        // skipped whole and its d does not count.
        bool elapsed = !inside.empty() && inside.find_first_not_of(inside[0]) == std::string_view::npos &&
                       (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 'M' ||
                        inside[0] == 's' || inside[0] == 'S');
        if (elapsed) return false;
        i = close;
        break;
      }
      case '\\':
      case '_':
      case '*':
        ++i;  // the next character is literal or padding
        break;
      default:
        switch (c | 0x20) {
          case 'd': case 'm': case 'y': case 'h': case 's':
            dateLetter = true;
            break;
          default:
            break;
        }
    }
  }
  return dateLetter;
}

}  // namespace tb::xlsx::inline reading
