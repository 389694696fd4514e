#pragma once

#include "orva/engine/utility/orva_Recorder.h"
#include "support/analysis_SettingsEnvironment.h"

namespace shelltest
{
/** The program's settings and services for the shell's tests, taken down in the
    program's order: the recorder leaves the settings before they go. */
class ShellEnvironment : public analysis::SettingsEnvironment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        analysis::SettingsEnvironment::TearDown();
    }
};
} // namespace shelltest
