#pragma once
// The file operations of FILE and DIRECTORY: copy, move and delete of files and whole folders,
// with the option words that change how they behave.
#include <string>
#include <vector>

// An entry of that name exists (a link counts, whatever it points to).
bool Exists(const std::string& path);
// The name is a folder, or a link to one.
bool IsFolder(const std::string& path);

enum class TFileOp { Copy, Move, Delete };

struct TFileOpOptions {
  bool AllowUndo = false;   // deleted entries go to the user's trash
  bool Confirm = false;     // ask before deleting or replacing
  bool ShowErrors = false;  // a failure is shown in a message box
};

// Reads the option words that follow in the command's parameters: ALLOWUNDO, CONFIRM and
// SHOWERRORS; any other word is error 14 (false).
bool ReadFileOpOptions(TFileOpOptions& options);

// The entries a source list names: one name a line (CR LF), a name with wildcards standing for
// the plain files that match it.
std::vector<std::string> ExpandSources(const std::string& list);

// Copies, moves or deletes the sources. Copy and move go into Destination when it is a folder or
// when there are several sources (the folder is made when missing); a single source is otherwise
// copied or moved to the name Destination. Files are written through a temporary file. The run
// stops at the first failure; true when everything was done (entries the user chose to skip
// count as done).
bool RunFileOperation(TFileOp op, const std::vector<std::string>& sources,
                      const std::string& destination, const TFileOpOptions& options);

// The entry a delete of Path removes, as an absolute path: its folder resolved through every
// link, then its own name, so that a link is removed and never what it names. Trailing slashes
// are dropped ("link/" is the link), "." and ".." are resolved. Empty when it cannot be resolved.
std::string ResolveForDelete(const std::string& path);
// True for a name that must never be deleted: empty, the root folder, a folder right below the
// root, the current folder or one above it, and the user's home folder itself.
bool IsProtectedFromDelete(const std::string& path);

// Moves an entry to the user's trash (the desktop's trash folder in the data home).
bool MoveToTrash(const std::string& path);
