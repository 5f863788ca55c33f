#pragma once

namespace norvalt {

// Readies the console for the tool's output, which is UTF-8: where the system
// shows a console's bytes in a code page of its own (Windows), the console is
// told they are UTF-8. Output into a file or a pipe is not changed.
void PrepareConsoleForUtf8();

} // namespace norvalt
