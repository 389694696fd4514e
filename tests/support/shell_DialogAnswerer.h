#pragma once

#include <deque>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace shelltest
{
/** Answers the modal dialogs of a test as a user would, from a message-thread timer:
    each dialog that comes up is handed to the next answer in line (an answer that says
    false is offered the dialog again on the next tick, for a chooser still listing its
    folder). What every dialog showed is kept: an alert's title and message (its
    description), a chooser's title. */
class DialogAnswerer : private juce::Timer
{
public:
    using Answer = std::function<bool (juce::Component& dialog)>;

    DialogAnswerer() { startTimer (10); }
    ~DialogAnswerer() override { stopTimer(); }

    DialogAnswerer& then (Answer answer)
    {
        answers.push_back (std::move (answer));
        return *this;
    }

    /** What each dialog handed to an answer showed, in order. */
    const juce::StringArray& getShown() const noexcept { return shown; }
    int getNumUnanswered() const noexcept { return (int) answers.size(); }
    int getNumAlerts() const
    {
        int n = 0;
        for (auto& s : shown)
            n += s.startsWith ("alert: ") || s.startsWith ("unexpected: alert: ") ? 1 : 0;
        return n;
    }

    template <typename Type>
    static Type* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;
            if (auto* found = findChild<Type> (*child))
                return found;
        }
        return nullptr;
    }

    static juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton (*child, text))
                return found;
        }
        return nullptr;
    }

    /** An alert answered with a key (Return or Escape), after typing into its field. */
    static Answer pressKey (int keyCode, juce::String typed = {})
    {
        return [keyCode, typed] (juce::Component& dialog)
        {
            auto* alert = dynamic_cast<juce::AlertWindow*> (&dialog);
            if (alert == nullptr)
                return false;
            if (auto* field = alert->getTextEditor ("SessionNameWindow"))
                field->setText (typed, true);
            static_cast<juce::Component&> (*alert).keyPressed (juce::KeyPress (keyCode));
            return true;
        };
    }

    static Answer pressReturn (juce::String typed = {}) { return pressKey (juce::KeyPress::returnKey, typed); }
    static Answer pressEscape() { return pressKey (juce::KeyPress::escapeKey); }

    /** A chooser given one path in its file-name field, then its action button. */
    static Answer choose (juce::File file)
    {
        return [file] (juce::Component& dialog)
        {
            auto* browser = findChild<juce::FileBrowserComponent> (dialog);
            if (browser == nullptr)
                return false;
            browser->setFileName (file.getFullPathName());
            return clickAction (dialog, *browser);
        };
    }

    /** A chooser of several files: every file of the folder selected in its list. */
    static Answer chooseAllIn (juce::File folder, int count)
    {
        return [folder, count] (juce::Component& dialog)
        {
            auto* browser = findChild<juce::FileBrowserComponent> (dialog);
            auto* list = findChild<juce::FileListComponent> (dialog);
            if (browser == nullptr || list == nullptr)
                return false;
            if (browser->getRoot() != folder)
                browser->setRoot (folder);
            if (list->getModel() == nullptr || list->getModel()->getNumRows() != count)
                return false; // still listing
            list->updateContent(); // the list box learns the count from a change message
            list->selectRangeOfRows (0, count - 1);
            if (list->getNumSelectedRows() != count || browser->getNumSelectedFiles() != count)
                return false;
            return clickAction (dialog, *browser);
        };
    }

    static Answer cancelChooser()
    {
        return [] (juce::Component& dialog)
        {
            if (findChild<juce::FileBrowserComponent> (dialog) == nullptr)
                return false;
            dialog.exitModalState (0);
            return true;
        };
    }

private:
    static bool clickAction (juce::Component& dialog, juce::FileBrowserComponent& browser)
    {
        auto* button = findButton (dialog, browser.getActionVerb());
        if (button == nullptr || ! button->isEnabled())
            return false;
        button->triggerClick();
        return true;
    }

    void timerCallback() override
    {
        auto* dialog = juce::Component::getCurrentlyModalComponent();
        if (dialog == nullptr || dialog == lastAnswered.getComponent())
        {
            waited = 0;
            return;
        }

        // A dialog nobody expected, or one its answer never takes: dismissed after 10 s,
        // so the test fails instead of hanging in the modal loop.
        if (answers.empty() || ! answers.front() (*dialog))
        {
            if (++waited < 1000)
                return;
            shown.add ("unexpected: " + describe (*dialog));
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (dialog))
                static_cast<juce::Component&> (*alert).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                dialog->exitModalState (0);
            lastAnswered = dialog;
            waited = 0;
            return;
        }

        shown.add (describe (*dialog));
        answers.pop_front();
        lastAnswered = dialog;
        waited = 0;
    }

    static juce::String describe (juce::Component& dialog)
    {
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (&dialog))
            return "alert: " + alert->getDescription();
        return "chooser: " + dialog.getName();
    }

    std::deque<Answer> answers;
    juce::StringArray shown;
    juce::Component::SafePointer<juce::Component> lastAnswered;
    int waited = 0;
};
} // namespace shelltest
