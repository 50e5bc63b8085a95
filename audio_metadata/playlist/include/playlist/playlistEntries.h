#pragma once
// The rules the playlist formats share: how an entry text becomes an entry's
// URI and a URI the path a file stores, the text elements of the XML formats,
// and the album and artist common to all entries.

#include "peru/CXmlNode.h"
#include "peru/IArray.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace playlist {

// Null for an empty text. A text with "://" after its first character is a
// URI taken as it is. Otherwise it is a path: a single leading "\" gets a
// "." in front (relative to the playlist folder; a leading "/" starts an
// absolute path on this system), backslashes are
// separators when the text holds no "/" (the form of playlists written on
// Windows; drive-letter and UNC paths keep their own conversion), and a
// relative result is resolved against the playlist folder when that folder
// is absolute.
peru::P<peru::IURI> resolveEntryLocation(const peru::String& text, const peru::IURI* folder);

// An absolute path with its "." and ".." segments resolved by their text
// (".." at the root stays at the root); other texts as they are.
peru::String normalisedPath(const peru::String& path);

// The file-system path of the URI; the null text for a null or empty URI.
peru::String toPathString(const peru::IURI* uri);

// An element of that name with one text child; null when the name or the
// text is empty.
peru::P<peru::CXmlNode> makeTextElement(const peru::String& name, const peru::String& text);

// The album (artist) of the first item when every item of the list has the
// same one; empty otherwise and for an empty list.
peru::String commonAlbum(peru::IArray* items);
peru::String commonArtist(peru::IArray* items);

} // namespace playlist
