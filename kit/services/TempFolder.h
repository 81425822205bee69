#pragma once
// The private temporary folder: page files, PDFs to send and other scratch files go here.
// It is "<base>/nodira-<uid>", mode 0700, where base is TEMP, else TMP, else TMPDIR, else /tmp.
#include <QString>

namespace kit {

// The base folder from the environment as described above.
QString tempBaseFolder();

// The private folder, created on first use. When the name is taken by something that is not
// our own real folder (another user's, a symbolic link), a fresh unique folder is made instead.
// Empty when nothing can be created.
QString privateTempFolder();

// While alive, privateTempFolder() answers `folder` (tests put the scratch files of one case in a
// folder of their own); the previous answer returns when it ends.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& folder);
    ~TempFolderOverride();
    TempFolderOverride(const TempFolderOverride&) = delete;
    TempFolderOverride& operator=(const TempFolderOverride&) = delete;

private:
    const QString* previous_;
    QString folder_;
};

// Creates (or checks) a private folder at path: a real directory owned by this user, mode 0700.
bool makePrivateFolder(const QString& path);

}  // namespace kit
