/*
 * Lists the missing media in a modal window where they can be relocated or deleted. The window
 * owns the manager panel, which holds the table and its buttons; the table owns the model that
 * supplies its rows. Relocate and delete take the selected rows from that model and change the
 * media library, after which the table is refreshed and the library's listeners are told. The OK
 * button has two listeners: the panel, which does that same refresh, and the window, which closes.
 */
#include "orva/ui/media/orva_MissingMediaManager.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/media/orva_MediaPopupMenuItems.h"

namespace orva
{
namespace
{
    juce::String translated (const juce::String& text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }
} // namespace

//==============================================================================
MissingMediaSnooper::MissingMediaSnooper()
    : juce::TableListBox ("MissingMediaSnooper", nullptr), snooperModel (std::make_unique<MissingMediaSnooperModel>())
{
    // The base class was given a null model because the member didn't exist yet at that point; it
    // is attached here.
    setModel (snooperModel.get());
    setMultipleSelectionEnabled (true);
    setOutlineThickness (1);
    setRowHeight (18);
    setHeaderHeight (22);

    auto& header = getHeader();
    // The numbers after each title are the column id, which the model receives to tell the cells
    // apart, then the starting width and the minimum width.
    header.addColumn (translated ("Name"), 1, 150, 30);
    header.addColumn (translated ("Artist"), 2, 150, 30);
    header.addColumn (translated ("Location"), 3, 500, 30);
}

MissingMediaSnooper::~MissingMediaSnooper()
{
    // The model is a member and is destroyed before the list box base, so it is detached first.
    setModel (nullptr);
}

void MissingMediaSnooper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.85f));
}

//==============================================================================
MissingMediaManager::MissingMediaManager() = default;

MissingMediaManager::~MissingMediaManager()
{
    // The buttons are null if initialize was never called.
    for (auto* button : { okButton.get(), relocateButton.get(), deleteButton.get() })
        if (button != nullptr)
            button->removeListener (this);
}

void MissingMediaManager::initialize()
{
    table = std::make_unique<MissingMediaSnooper>();
    addAndMakeVisible (*table);

    relocateButton = std::make_unique<juce::TextButton> (translated ("Relocate Media"));
    deleteButton = std::make_unique<juce::TextButton> (translated ("Delete Media(s)"));
    okButton = std::make_unique<juce::TextButton> (translated ("OK"));

    for (auto* button : { relocateButton.get(), deleteButton.get(), okButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // A layout before this point returns early because the table is null, so one is run now that
    // everything exists.
    resized();
}

void MissingMediaManager::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Two 20-pixel bands fade from black at the top and bottom edges to transparent towards the
    // middle. They cover the vertical margins that resized leaves free.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, 0.0f, juce::Colours::darkgrey.withAlpha (0.0f), 0.0f, 20.0f, false));
    g.fillRect (0.0f, 0.0f, w, 20.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, h, juce::Colours::darkgrey.withAlpha (0.0f), 0.0f, h - 20.0f, false));
    g.fillRect (0.0f, h - 20.0f, w, 20.0f);
}

void MissingMediaManager::resized()
{
    if (table == nullptr)
        return;

    // Margins 10 left and right, 20 top and bottom; the table, then a 120-pixel column
    // of buttons: "Relocate Media" and "Delete Media(s)" in the upper half, "OK" below.
    auto area = getLocalBounds().reduced (10, 20);
    // These add to the 10 already taken, making 20 on each side. At a width of 700 the buttons
    // span 560 to 680 and the table 20 to 540.
    area.removeFromLeft (10);
    area.removeFromRight (10);
    auto buttons = area.removeFromRight (120);
    area.removeFromRight (20);
    table->setBounds (area.reduced (0, 10));

    // The 70 is three 20-pixel buttons and one gap of 10. At a height of 400 the column is 360
    // high, leaving 290 and a share of 96, so the buttons start at 116, 146 and 262. The lower
    // limit of 0 keeps the share from going negative in a very short panel.
    const int freeSpace = juce::jmax (0, buttons.getHeight() - 70);
    const int share = freeSpace / 3;
    auto column = buttons.withTrimmedTop (share);
    relocateButton->setBounds (column.removeFromTop (20));
    column.removeFromTop (10);
    deleteButton->setBounds (column.removeFromTop (20));
    column.removeFromTop (share);
    okButton->setBounds (column.removeFromTop (20));
}

bool MissingMediaManager::relocateMedia (MediaReference medium)
{
    const auto path = MediaPopupMenuItems::chooseNewFullPath (medium.getPropertyValue (PropertyNames::name));

    // An empty path means no file was chosen; neither the library nor the list is touched.
    if (path.isEmpty())
        return false;

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        // The new path is set before the reload is asked for under the same id.
        collection->changeMediaFullPath (medium.getID(), path);
        collection->reloadMediaInfos (medium.getID(), true);
    }

    table->getSnooperModel()->removeMediaFromManager (medium.getID());
    return true;
}

void MissingMediaManager::buttonClicked (juce::Button* button)
{
    auto* model = table->getSnooperModel();
    const auto selected = table->getSelectedRows();

    if (button == relocateButton.get())
    {
        // Only one medium is relocated per click: the lowest selected row, or row 0 when nothing
        // is selected. With rows 4 and 7 selected, row 4 is taken.
        const auto media = model->getSelectedMissingMedias (selected.isEmpty() ? 0 : selected[0]);

        if (media.exists())
            relocateMedia (media);
    }
    else if (button == deleteButton.get())
    {
        Vector<int> ids;

        // Rows are positions in the model, so they are turned into ids before anything is removed.
        for (int i = 0; i < selected.size(); ++i)
            ids.add (model->getSelectedMissingMedias (selected[i]).getID());

        if (! ids.isEmpty())
            if (auto* collection = OrvaMediaLibrary::getInstance())
                collection->removeMedias (ids);
    }

    // Runs for each of the three buttons, even when a relocation was cancelled or nothing was
    // deleted.
    table->updateContent();

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerLibraryChanged();
}

//==============================================================================
MissingMediaManagerWindow::MissingMediaManagerWindow()
    : juce::DocumentWindow (translated ("Missing Medias Manager"), juce::Colours::darkgrey, juce::DocumentWindow::closeButton, true)
{
    manager = new MissingMediaManager();
    manager->initialize();
    // The window takes ownership and deletes the panel; false keeps it from resizing itself to fit
    // the content.
    setContentOwned (manager, false);
    manager->setOpaque (false);

    setResizeLimits (500, 400, 900, 800);
    setBounds (300, 300, 700, 400);
    setResizable (true, false);
    setUsingNativeTitleBar (true);

    // The OK button exists only after initialize, so this has to come later.
    manager->getOkButton()->addListener (this);
}

MissingMediaManagerWindow::~MissingMediaManagerWindow()
{
    // The base class deletes the content after this body has run, so the panel and its button are
    // still alive here.
    if (manager != nullptr && manager->getOkButton() != nullptr)
        manager->getOkButton()->removeListener (this);
}

void MissingMediaManagerWindow::showModally()
{
    // The window lives on the stack: the call blocks until it is dismissed, and the window is
    // destroyed on return.
    MissingMediaManagerWindow window;
    window.runWindow();
}

int MissingMediaManagerWindow::runWindow()
{
    return runModalLoop();
}

void MissingMediaManagerWindow::buttonClicked (juce::Button* button)
{
    if (button == manager->getOkButton())
        exitModalState (0);
}

void MissingMediaManagerWindow::closeButtonPressed()
{
    // Ends the loop with the same 0 as OK, so the result doesn't tell the two apart. The panel's
    // buttonClicked, and with it the refresh, isn't run on this path.
    exitModalState (0);
}
} // namespace orva
