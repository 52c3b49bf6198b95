#pragma once

// The end of the session (a termination signal): from then on no dialog may wait for an answer, or the
// program would hang with a window that nobody sees until it is killed and its edits lost.
namespace Shutdown {

// Closes every open dialog as cancelled, and every dialog that opens later as soon as it shows.
void begin();
bool inProgress();

} // namespace Shutdown
