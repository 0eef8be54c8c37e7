// Publishing a file's whole contents so that a failure never leaves a broken
// or half-written file, and a killed process leaves nothing behind: the
// bytes go to an unnamed temporary file in the target's folder (O_TMPFILE;
// a hidden named one where the file system has none), which is flushed and
// then linked into place, either only while the name is free or in place of
// the file there. Dates are not touched here (FolderItem::set_creationDate,
// after the publishing).
#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <memory>

namespace imvaro {

enum class PublishResult {
    Published,
    // Something (a file, folder or link, dangling or not) is at the name of
    // a new file, also when it appeared while the bytes were written.
    Exists,
    // The file to be replaced forbids writing it: no write bit for its owner.
    WriteProtected,
    // The file at the name is one of the files that are never replaced.
    Kept,
    Failed,
};

// How a file is put at its name.
struct Publishing {
    // False: only while nothing is at the name. True: in place of what is
    // there, which keeps its permission bits (and its group where that may
    // be set); a symbolic link there is replaced, never written through.
    bool replace = false;
    // Files never replaced, by identity (a link or hard link to one is it),
    // checked in the target's folder as it is at the moment of publishing,
    // so a folder swapped for a link meanwhile cannot lead to one of them.
    std::shared_ptr<const FileIdentitySet> keep;
};

// Puts the bytes at the target as `how` says. Nothing changes unless every
// byte was written and flushed to disk: on any failure an existing target is
// as it was and no temporary file is left behind. A new file gets the
// permissions of any new file (0666 less the umask). Failed for the nil
// reference, a target that is a folder, a folder that does not exist, and
// any other error, which is noted for an open WriteTroubleNotes
// (WriteTrouble.h). The state of the target is looked at again at the
// moment of publishing, so a decision taken earlier never replaces a file
// that appeared or changed meanwhile. Safe to call from any thread.
PublishResult publishFile(const FolderItem& target, const QByteArray& bytes, const Publishing& how);

// publishFile replacing, with no file kept: true only when it was Published.
bool replaceFileContents(const FolderItem& target, const QByteArray& bytes);

// publishFile of a new file: of two writers of one name exactly one succeeds.
PublishResult publishNewFile(const FolderItem& target, const QByteArray& bytes);

// For tests of what a killed process leaves: called on the writing thread
// once the bytes are written and flushed, before they are published. Set
// only while no file is being published.
void setBeforePublishHook(void (*hook)());
// For tests of the file systems without unnamed temporaries: true makes
// every publishing use a named one. Set only while no file is being published.
void setUnnamedTemporariesDisabled(bool disabled);

} // namespace imvaro
