// Publishing a file's whole contents so that a failure never leaves a broken
// or half-written file, and a killed process leaves nothing behind: the
// bytes go to an unnamed temporary file in the target's folder (O_TMPFILE;
// a hidden named one where the file system has none), which is flushed and
// then linked into place, either only while the name is free or in place of
// the file there. A date asked for is set on the new file's own descriptor
// before it takes the name, never through a path.
//
// A replacement takes two steps (a link to a hidden name, then a rename over
// the target), and a process killed between them leaves the hidden
// `.imvaro-<hex>.tmp`; so does a kill on a file system without unnamed
// temporaries. Every hidden temporary is locked (flock) while its writer has
// it open, and the first publishing of a process into a folder removes the
// unlocked ones there: what a killed writer left goes with the next run's
// first publishing there. A folder is swept once per process, so a
// publishing costs the same in a folder of any size.
#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QDateTime>
#include <memory>
#include <optional>
#include <utility>

namespace imvaro {

// The name of a hidden temporary (".imvaro-" + 16 hex digits + ".tmp"), the
// only names the clean-up removes: never a picture of the user's.
bool isHiddenTemporaryName(const QByteArray& name);

// A folder opened once (O_PATH, links followed) that every output of a run
// is published into: the folder that was opened, even if its path is then
// swapped for a link or another folder. Once the folder is removed every
// publishing into it fails, as into a folder that does not exist. Safe to
// share between threads.
class OpenFolder {
public:
    // Null when the folder cannot be opened (missing, not a folder, not
    // allowed).
    static std::shared_ptr<const OpenFolder> open(const FolderItem& folder);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int descriptor() const { return mFd; }
    // Something (a dangling link included) is at the name in this folder.
    bool holds(const QByteArray& name) const;

private:
    explicit OpenFolder(int fd)
        : mFd(fd) {}
    int mFd;
};

enum class PublishResult {
    Published,
    // Something (a file, folder or link, dangling or not) is at the name of
    // a new file, also when it appeared while the bytes were written.
    Exists,
    // The file at the name is one of the files that are never replaced.
    Kept,
    Failed,
};

// How a file is put at its name. A constructor rather than an aggregate,
// so a caller names only what it needs.
struct Publishing {
    Publishing(bool replacing = false, std::shared_ptr<const FileIdentitySet> kept = {},
               FileIdentity ownFile = {}, std::optional<QDateTime> dated = {})
        : replace(replacing)
        , keep(std::move(kept))
        , own(std::move(ownFile))
        , date(std::move(dated)) {}

    // False: only while nothing is at the name. True: in place of what is
    // there, which keeps its permission bits (and its group where that may
    // be set), a file without a write bit for its owner included; a
    // symbolic link there is replaced, never written through.
    bool replace;
    // Files never replaced, by identity (a link or hard link to one is it),
    // checked in the target's folder as it is at the moment of publishing,
    // so a folder swapped for a link meanwhile cannot lead to one of them.
    std::shared_ptr<const FileIdentitySet> keep;
    // The one file of `keep` that may be replaced all the same: the picture
    // converted in place, whose own file the output was planned to replace.
    // Null: none.
    FileIdentity own;
    // Given the new file as its modification and access times (futimens)
    // before it is published; nothing or an invalid date: left as written.
    std::optional<QDateTime> date;
    // The folder the file is published in, under the target's name: the
    // run's destination opened when the run began. Null: the target's own
    // folder, opened by its path for this publishing.
    std::shared_ptr<const OpenFolder> in;
};

// Puts the bytes at the target as `how` says. Nothing changes unless every
// byte was written and flushed to disk: on any failure an existing target is
// as it was and no temporary file is left behind (a kill can leave one, see
// above). A new file gets the
// permissions of any new file (0666 less the umask). Failed for the nil
// reference, a target that is a folder, a folder that does not exist, and
// any other error. The state of the target is looked at again at the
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
// For tests of what follows the publishing: called on the writing thread
// once the file has its name, before publishFile returns. Set only while no
// file is being published.
void setAfterPublishHook(void (*hook)());
// For tests of a replacement killed between its two steps: called on the
// writing thread once the new file has its hidden name, before the rename
// over the target. Set only while no file is being published.
void setBetweenStepsHook(void (*hook)());
// For tests of the file systems without unnamed temporaries: true makes
// every publishing use a named one. Set only while no file is being published.
void setUnnamedTemporariesDisabled(bool disabled);
// For tests of what a later run finds: forgets which folders this process
// has swept, as a process that starts anew has swept none.
void forgetSweptFolders();

} // namespace imvaro
