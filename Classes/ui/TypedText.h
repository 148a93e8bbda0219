// What a player types that goes to the server. Other players see what we
// send, and the server compares codes and ids byte for byte, so:
//   - control characters (below 0x20, 0x7f and 0x80..0x9f; line breaks of a
//     text of several lines excepted) and bytes that are not UTF-8 never go
//     out: the other side draws them as boxes;
//   - white space around a code, an id, an amount or a name is never meant
//     (a pasted code brings it along) and is trimmed;
//   - a text with nothing left to send is refused: the screen shows its own
//     message and sends nothing.
// Texts received from the server are drawn as they come; this is only the
// way out.
#pragma once

#include <optional>
#include <string>

namespace engine {
namespace ui {
class EditBox;
}
}  // namespace engine

namespace typed {

enum class Kind {
  Line,    // chat lines, notes, mail subjects: spaces kept as typed; a blank one is refused
  Text,    // several lines (a mail's body): as Line, line breaks kept
  Token,   // codes, ids, amounts, names, answers: surrounding white space trimmed
  Secret,  // passwords and security codes: kept exactly, or refused when
           // they hold what cannot go out (changing one silently would lock
           // the player out)
};

// The text without what never goes out; for a Token also trimmed.
std::string clean(const std::string& text, Kind kind);

// The text to send, or nothing when the screen must refuse it: nothing
// left once clean, only white space, or a secret that holds what cannot go
// out.
std::optional<std::string> outgoing(const std::string& text, Kind kind);
// The same for what an edit box holds (nothing for no box).
std::optional<std::string> outgoing(const engine::ui::EditBox* box, Kind kind);

// Whether the text is white space alone (or empty).
bool isBlank(const std::string& text);

}  // namespace typed
