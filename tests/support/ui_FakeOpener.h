#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "support/settings_ScopedEnvironment.h"

namespace uitest
{
/** A fake xdg-open first on PATH that writes its arguments, one per NUL, to a file; the
    test runs in its folder, so a file a shell would create there shows. */
struct FakeOpener : ::testing::Test
{
    void SetUp() override
    {
        folder = juce::File::createTempFile ("fake-xdg-open");
        ASSERT_TRUE (folder.createDirectory());
        calls = folder.getChildFile ("calls");
        ASSERT_TRUE (calls.createDirectory());
        // One file per call, named after the opener's process, complete once renamed.
        const auto record = "'" + calls.getFullPathName() + "/$$'";
        auto script = folder.getChildFile ("xdg-open");
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s\\0' \"$@\" > " + record + ".part\nmv " + record + ".part "
                                                 + record + "\n",
                                             false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));
        const juce::String path = folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
        environment.set ("PATH", path.toRawUTF8());
        previousFolder = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
    }

    void TearDown() override
    {
        previousFolder.setAsCurrentWorkingDirectory();
        folder.deleteRecursively();
    }

    /** The arguments of the earliest call not yet taken, once the opener has written them;
        empty when no call came within the time. */
    juce::StringArray waitForArguments (int milliseconds = 5000)
    {
        juce::Array<juce::File> done;
        for (int waited = 0;; waited += 20)
        {
            done.clear();
            for (const auto& file : calls.findChildFiles (juce::File::findFiles, false))
                if (! file.hasFileExtension ("part"))
                    done.add (file);
            if (! done.isEmpty() || waited >= milliseconds)
                break;
            juce::Thread::sleep (20);
        }
        if (done.isEmpty())
            return {};
        auto earliest = done.getFirst();
        for (const auto& file : done)
            if (file.getLastModificationTime() < earliest.getLastModificationTime())
                earliest = file;

        juce::MemoryBlock data;
        earliest.loadFileAsData (data);
        earliest.deleteFile();
        juce::StringArray arguments;
        const char* bytes = static_cast<const char*> (data.getData());
        size_t begin = 0;
        for (size_t i = 0; i < data.getSize(); ++i)
            if (bytes[i] == 0)
            {
                arguments.add (juce::String::fromUTF8 (bytes + begin, static_cast<int> (i - begin)));
                begin = i + 1;
            }
        return arguments;
    }

    juce::File folder, calls, previousFolder;
    settingstest::ScopedEnvironment environment;
};
} // namespace uitest
