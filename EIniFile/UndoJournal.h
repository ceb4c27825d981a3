#pragma once
// The undo journal of an in-place save. Where a save cannot replace the data file atomically (a
// directory the users of a shared file may not write in), it rewrites the file itself; the undo
// information then has to live in the file too. Before the first byte is overwritten, the save
// appends, at the end of the file:
//
//   a begin record, padding records up to where the copy starts (at least the new length, so
//   the new content never reaches the copy), a copy of the whole old content, an end record
//
// and syncs. Then it writes the new content from offset 0, syncs, truncates the file to the new
// length (which drops the journal at once) and syncs. A crash at any instant leaves one of:
//
//   - the old content followed by part of the journal without its end record: the old content
//     is intact and ends at the first journal record;
//   - a whole journal ending in a valid end record: the copy holds the old content (when its
//     checksum holds; otherwise the overwrite never started and the file's beginning still does);
//   - the new content.
//
// Journal records carry 0 in the salt byte, which no save ever writes there (salts are 1..254),
// and a magic text; a file that holds none reads exactly as before. A writer rolls an
// interrupted save back before it reads; a reader, which may not write, reads the old content
// where the journal says it is.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/FileHandle.h"

namespace quorsec {

namespace UndoJournal {

// Whether a whole record (RecordFormat::RecordSize bytes) is one of a journal's.
bool IsJournalRecord(const std::uint8_t *Record);

// Where the old content of an interrupted save lies: Length bytes from Offset.
struct TOldContent {
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
};

// The bytes of a file of Size bytes that are content: all of them, unless it ends in part of a
// journal record (a save killed while it wrote its first one). Throws EInOutError.
std::uint64_t ContentLength(TFileHandle Handle, std::uint64_t Size, const std::string &Path);

// The old content, when the file of Size bytes ends in a valid end record. Throws EInOutError.
std::optional<TOldContent> FindOldContent(TFileHandle Handle, std::uint64_t Size,
                                          const std::string &Path);

// Makes the file hold only Old again: copies it back to the beginning when it lies elsewhere,
// truncates and syncs. Throws EInOutError.
void RollBack(TFileHandle Handle, const TOldContent &Old, const std::string &Path);

// Cuts the file at Length, where an unfinished journal begins, and syncs. Throws EInOutError.
void Discard(TFileHandle Handle, std::uint64_t Length, const std::string &Path);

// The journal of one in-place save: written and synced by the constructor; until Completed(), the
// destructor rolls the file back to its old content (a failed save leaves the file as it was).
class TInPlaceSave {
 public:
  // Handle is open for reading and writing on the file, which holds OldLength bytes of whole
  // records; the new content will be NewLength bytes. Throws EInOutError, the file then cut back
  // to its old content.
  TInPlaceSave(TFileHandle Handle, std::uint64_t OldLength, std::uint64_t NewLength,
               const std::string &Path);
  ~TInPlaceSave();
  TInPlaceSave(const TInPlaceSave &) = delete;
  TInPlaceSave &operator=(const TInPlaceSave &) = delete;

  // The new content is in place and the journal cut off.
  void Completed() noexcept { FCompleted = true; }

 private:
  TFileHandle FHandle;  // our own handle of the file
  std::string FPath;
  bool FCompleted = false;
};

}  // namespace UndoJournal

}  // namespace quorsec
