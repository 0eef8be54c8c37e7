// Whether two references reach one file: the one rule by which a run tells
// its sources and outputs apart, whatever paths, links or hard links lead to
// them.
//
// A file that exists is known by its device and inode, links followed: a
// link and its target, and two hard links of one file, are one file. A
// path where nothing is (yet) is known by the path resolved as far as the
// file system allows: "." and "..", links in its folders and a dangling link
// at its end followed. Two identities are the same file when both exist and
// have one device and inode, or, when either does not exist, when their
// resolved paths are equal; so a file written after one identity was taken
// still matches it by its path.
//
// An identity is taken once and keeps what the file system said then.
// Safe to take and compare on any thread.
#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QPair>
#include <QSet>
#include <QtGlobal>

namespace imvaro {

class FileIdentity {
public:
    // The identity of nothing, the same file as no other.
    FileIdentity() = default;
    explicit FileIdentity(const FolderItem& item);
    // The identity of the entry of that name in an open folder (a descriptor,
    // O_PATH will do), the folder being the one opened even if its path now
    // leads elsewhere.
    static FileIdentity inFolder(int folder, const QByteArray& name);

    bool isNull() const { return mResolved.isEmpty(); }
    // Something was at the path (links followed) when the identity was taken.
    bool exists() const { return mExists; }
    // The absolute path with its links followed as far as they lead.
    const QByteArray& resolvedPath() const { return mResolved; }

    friend bool sameFile(const FileIdentity& a, const FileIdentity& b);

private:
    friend class FileIdentitySet;

    bool mExists = false;
    quint64 mDevice = 0;
    quint64 mInode = 0;
    QByteArray mResolved;
};

// Both references reach one file now (a nil reference reaches none).
bool sameFile(const FolderItem& a, const FolderItem& b);

// Identities gathered as a run goes, asked whether any of them is the same
// file as another (the rule of sameFile), without comparing them one by one.
class FileIdentitySet {
public:
    // A null identity is not kept.
    void insert(const FileIdentity& identity);
    bool contains(const FileIdentity& identity) const;
    bool isEmpty() const { return mAllPaths.isEmpty(); }
    void clear();

private:
    QSet<QPair<quint64, quint64>> mFiles; // device and inode of those that exist
    QSet<QByteArray> mAllPaths;
    QSet<QByteArray> mMissingPaths; // of those where nothing was
};

} // namespace imvaro
