// The game's side of playing a movie: the play-movie event command's work
// once its rectangle is known. The display plays the picture; around it the
// audio lets go of the sound device and takes it back.
#pragma once

#include <string>

namespace zorv {

// Plays the movie `name` of the "Movie" folder inside the rectangle (x, y,
// width, height) of the game screen and returns once it has ended:
// - wave music is stopped at once (its player is about to close);
// - the wave player is closed while the movie plays;
// - afterwards the input is latched once, the wave player is opened again
//   and the system sounds are reserved again, and the current music is
//   played again with a fade-in of 0 (wave music starts over; other music
//   that kept playing carries on).
// A movie that is missing or cannot be played is skipped with a warning on
// stderr, and the audio comes back all the same; it comes back too when a
// reset or a close unwinds through the movie. False when nothing played.
// Needs `Game().Display`; without `Game().System` or `Game().Input` those
// steps are left out.
bool PlayGameMovie(const std::string& name, int x, int y, int width, int height);

}  // namespace zorv
