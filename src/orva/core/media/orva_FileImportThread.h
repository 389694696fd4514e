#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"

namespace orva
{
/** The common base of the file-import jobs: turns paths (files and folders) into an
    ordered list of accepted files, then hands each to `execute` on the worker thread.

    Folders are walked recursively, hidden entries skipped, symbolic links followed
    without cycles (a link loop would otherwise be walked until the system refuses the
    path, importing the same files again under ever longer locations). Extensions match
    in any letter case. The stop request is looked at between files, never inside one.
*/
class FileImportThread : public OrvaThreadWithProgressWindow
{
public:
    explicit FileImportThread (const juce::String& path);
    explicit FileImportThread (const juce::StringArray& paths);
    ~FileImportThread() override;

    void run() override;

    /** Imports one file; called on the worker thread. */
    virtual void execute (const juce::String& path) = 0;

protected:
    /** Walks one folder into the list, showing "Scanning Directory" and its progress. */
    void importFromDirectory (const juce::File& folder);

private:
    juce::StringArray paths;
    std::vector<std::unique_ptr<juce::File>> files;
    juce::WildcardFileFilter filter;

    JUCE_DECLARE_NON_COPYABLE (FileImportThread)
};
} // namespace orva
