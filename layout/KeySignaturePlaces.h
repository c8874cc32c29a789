// Where the signs of a key signature stand on a staff for every clef. Each sign goes to the
// octave that keeps the whole signature on the staff in the familiar zigzag: for the treble,
// bass and alto clefs these are the places engravers always use; the soprano, mezzo-soprano,
// baritone and tenor clefs get theirs by the same rule instead of hanging off the staff.
#pragma once

namespace quavel {

// The reference point of sign `index` (0 = first sharp F or first flat B) of a key signature
// under clef code `clef`, in half staff spaces below the top line. Like a note head, a sign's
// centre lies half a space above its reference point.
int KeySignPlace(int clef, int index, bool flat);

}  // namespace quavel
