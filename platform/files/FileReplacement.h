// Replacing a file's whole contents so that a failure never leaves a broken
// or half-written file: the bytes go to a temporary file in the same folder,
// which is flushed, closed and renamed over the target. Dates are not touched
// here (FolderItem::set_creationDate, after the replacement).
#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>

namespace imvaro {

// True only when every byte was written, the new file was flushed to disk and
// closed, and the rename put it in place. On failure an existing target is as
// it was and no temporary file is left behind. A symbolic link at the target
// is replaced by the new file, not written through. The new file gets the
// permissions of any new file (0666 less the umask). False, with nothing
// changed, for the nil reference, a target that is a folder, and a folder that
// does not exist.
//
// Safe to call from any thread. The temporary file is hidden (its name begins
// with ".") so folder walks pass over it while it exists. The error of the
// step that failed is noted for an open WriteTroubleNotes (WriteTrouble.h).
bool replaceFileContents(const FolderItem& target, const QByteArray& bytes);

enum class PublishResult { Published, Exists, Failed };

// Puts a new file with the bytes at the target only while nothing (no file,
// folder or link, dangling or not) is there: Exists when something is, also
// when it appeared while the bytes were written, so that of two writers of
// one name exactly one succeeds. Written and cleaned up like
// replaceFileContents. Failed for the nil reference and any other error.
// Safe to call from any thread.
PublishResult publishNewFile(const FolderItem& target, const QByteArray& bytes);

} // namespace imvaro
