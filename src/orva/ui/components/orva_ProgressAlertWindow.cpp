/*
 * A modal window with a title, a message, a progress bar and buttons. A changed message, an added
 * bar or button and a resize run updateLayout, which works upwards from the bottom edge and leaves
 * the title and message areas for paint to use. A click, or a key turned into one, arrives in
 * buttonClicked, which first tells onButtonExit and then ends the modal state with the button's
 * value; that value is what the modal loop returns.
 */
#include "orva/ui/components/orva_ProgressAlertWindow.h"

namespace orva
{
namespace
{
    constexpr float messageFontHeight = 15.0f;
    constexpr int buttonHeight = 28;

    bool hasScreen()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
} // namespace

ProgressAlertWindow::ProgressAlertWindow (const juce::String& title,
                                          const juce::String& initialMessage,
                                          juce::AlertWindow::AlertIconType icon,
                                          double& progress,
                                          bool hasCancelButton)
    : juce::TopLevelWindow (title, false),
      iconType (icon)
{
    // Without a screen (offscreen tests, a headless start) there is no desktop to join;
    // the window still lays out and paints.
    if (hasScreen())
        addToDesktop (getDesktopWindowStyleFlags());

    // This comes first because setMessage also sets up the two fonts that layout and painting use.
    setMessage (initialMessage);
    addProgressBarComponent (progress);

    if (hasCancelButton)
        addButton (TRANS ("Cancel"), 1, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));

    setAlwaysOnTop (true);
    applyWindowFlags();

    // 65536 pixels on every side: the whole window stays on the screen.
    constrainer.setMinimumOnscreenAmounts (0x10000, 0x10000, 0x10000, 0x10000);
}

ProgressAlertWindow::~ProgressAlertWindow()
{
    // Detaches the bars and buttons while their owners still hold them.
    removeAllChildren();
}

//==============================================================================
void ProgressAlertWindow::setMessage (const juce::String& newMessage)
{
    // The text is cut before it is compared, so a change beyond the maximum length counts as none.
    // A caller that polls with the same message therefore causes no new layout or repaint.
    const auto cut = newMessage.substring (0, maximumMessageLength);

    // The first message is always taken, so that an empty one is laid out too.
    if (messageSet && cut == message)
        return;

    messageSet = true;
    message = cut;
    messageFont.setHeight (messageFontHeight);
    // The title follows the message font: 15 x 1.1 gives a bold font 16.5 high.
    titleFont = juce::Font (messageFont.getHeight() * 1.1f, juce::Font::bold);

    updateLayout();
    repaint();
}

// The bar keeps a reference to the caller's value and reads it again and again, so the variable
// must outlive this window and be written on the message thread only.
void ProgressAlertWindow::addProgressBarComponent (double& progress)
{
    auto bar = std::make_unique<juce::ProgressBar> (progress);
    addAndMakeVisible (*bar);
    // A plain pointer for the layout; progressBars owns the bar, whose address does not change
    // when the unique_ptr moves.
    extraComponents.push_back (bar.get());
    progressBars.push_back (std::move (bar));
    updateLayout();
}

void ProgressAlertWindow::addButton (const juce::String& name, int returnValue, const juce::KeyPress& shortcut1, const juce::KeyPress& shortcut2)
{
    auto button = std::make_unique<juce::TextButton> (name);
    button->setWantsKeyboardFocus (true);
    // The button can be focused from the keyboard, but a mouse click on it leaves the focus where
    // it was.
    button->setMouseClickGrabsKeyboardFocus (false);
    button->setCommandToTrigger (nullptr, returnValue, false);
    button->addShortcut (shortcut1);
    button->addShortcut (shortcut2);
    button->addListener (this);
    button->changeWidthToFitText (buttonHeight);
    addAndMakeVisible (*button, 0);
    buttons.push_back ({ std::move (button), returnValue });
    updateLayout();
}

//==============================================================================
void ProgressAlertWindow::updateLayout()
{
    // Placing the window moves it without resizing; the guard only keeps resized() from
    // coming back in while that happens.
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    const int w = getWidth();
    const int h = getHeight();

    // Centres only while hidden, so a new message does not pull back a window the user has dragged
    // away.
    if (! isVisible() && hasScreen())
        centreAroundComponent (nullptr, w, h);

    // In a window of 400 x 150 the bottom is 142, a button 28 high starts at 114, and the bar lies
    // at (40, 82), 320 wide and 22 high, which leaves 10 pixels between them.
    const int bottom = (int) ((float) h * 0.95f);
    int buttonsBottom = bottom;

    if (! buttons.empty())
    {
        auto& first = *buttons.front().button;
        first.setTopLeftPosition ((w - first.getWidth()) / 2, bottom - first.getHeight());
        first.toFront (false);
        buttonsBottom = first.getY();
    }

    int messageBandEnd = h;

    if (! extraComponents.empty())
    {
        auto* bar = extraComponents.front();
        bar->setBounds ((int) ((float) w * 0.1f), buttonsBottom - 32, (int) ((float) w * 0.8f), 22);
        messageBandEnd = bar->getY();
    }

    titleArea = { 10, 10, w - 20, 20 };

    juce::AttributedString text (message);
    text.setFont (messageFont);
    text.setJustification (juce::Justification::horizontallyCentred);
    // A window without a size yet would give a negative width here, hence at least 1.
    messageLayout.createLayout (text, (float) juce::jmax (1, w - 30));

    const int t = (int) std::ceil (messageLayout.getHeight());
    const int a = messageBandEnd - 40;
    // Centres the message between y = 30 and 10 pixels above the band's end. With the bar at 82, a
    // is 42, and a text 18 high starts at 30 + (42 - 18) / 2 = 42. A text too tall for the band
    // starts at 30 and runs on downwards.
    messageArea = { 10, a > t ? 30 + (a - t) / 2 : 30, w - 20, t };

    // With children present the focus is left to them; keys they do not use still come up to
    // keyPressed.
    setWantsKeyboardFocus (getNumChildComponents() == 0);
}

void ProgressAlertWindow::resized()
{
    // The creator sets the size after construction; the children follow it.
    updateLayout();
}

//==============================================================================
void ProgressAlertWindow::buttonClicked (juce::Button* clicked)
{
    for (auto& entry : buttons)
    {
        // Buttons are told apart by name, and the first match wins, so two buttons of one window
        // need different names.
        if (entry.button->getName() == clicked->getName())
        {
            // The callback runs before the modal state ends, so its owner can act at once, while
            // the modal loop is still dispatching.
            if (onButtonExit != nullptr)
                onButtonExit (entry.returnValue);
            exitModalState (entry.returnValue);
            return;
        }
    }
}

bool ProgressAlertWindow::keyPressed (const juce::KeyPress& key)
{
    // Searched from the back: when two buttons share a shortcut, the one added last gets it.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    {
        if (it->button->isRegisteredForShortcut (key))
        {
            // triggerClick only posts the click, so buttonClicked runs after this method has
            // returned.
            it->button->triggerClick();
            return true;
        }
    }

    // With a button present, Escape works only as a registered shortcut; with none it ends the
    // modal state with 0.
    if (key.isKeyCode (juce::KeyPress::escapeKey) && buttons.empty())
    {
        exitModalState (0);
        return true;
    }

    // A single button answers Return even when that key is not among its shortcuts.
    if (key.isKeyCode (juce::KeyPress::returnKey) && buttons.size() == 1)
    {
        buttons.front().button->triggerClick();
        return true;
    }

    return false;
}

void ProgressAlertWindow::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
}

void ProgressAlertWindow::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, &constrainer);
}

void ProgressAlertWindow::lookAndFeelChanged()
{
    // The flags come from the look and feel, so a new one needs them applied again.
    applyWindowFlags();
    juce::TopLevelWindow::lookAndFeelChanged();
}

void ProgressAlertWindow::applyWindowFlags()
{
    const int flags = getLookAndFeel().getAlertBoxWindowFlags();
    setUsingNativeTitleBar ((flags & juce::ComponentPeer::windowHasTitleBar) != 0);
    setDropShadowEnabled (isOpaque() && (flags & juce::ComponentPeer::windowHasDropShadow) != 0);
}

//==============================================================================
void ProgressAlertWindow::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colours::lightgrey.brighter (0.2f), 0.0f, 0.0f,
                                             juce::Colours::lightgrey.darker (0.5f), 0.0f, (float) h, false));
    g.fillAll();

    paintIcon (g);

    g.setColour (juce::Colours::black);
    g.setFont (titleFont);
    g.drawText (getName(), titleArea, juce::Justification::centred, true);

    const bool hasIcon = iconType != juce::AlertWindow::NoIcon;
    const int space = hasIcon ? iconSpace : 0;
    const bool leftAligned = iconType == juce::AlertWindow::QuestionIcon || iconType == juce::AlertWindow::InfoIcon;

    juce::AttributedString text (message);
    text.setFont (messageFont);
    text.setColour (juce::Colours::black);
    text.setJustification ((leftAligned ? juce::Justification::left : juce::Justification::horizontallyCentred)
                           | juce::Justification::top);

    // The left edge moves right by the icon's space and the width shrinks by as much, so the right
    // edge stays in place.
    const auto area = juce::Rectangle<int> (messageArea.getX() + space, messageArea.getY(),
                                            messageArea.getWidth() - space, messageArea.getHeight());
    juce::TextLayout layout;
    layout.createLayout (text, (float) juce::jmax (1, area.getWidth()));
    layout.draw (g, area.toFloat());

    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, w, h, 1);
}

void ProgressAlertWindow::paintIcon (juce::Graphics& g) const
{
    if (iconType == juce::AlertWindow::NoIcon)
        return;

    const int s = iconSideFor (getHeight());
    // Negative, so the icon hangs over the top left corner and is clipped there: a side of 80
    // gives -8 - 2 = -10.
    const int corner = -s / 10 - 2;
    const auto square = juce::Rectangle<int> (corner, corner, s, s);
    const juce::Font iconFont ((float) s * 0.9f, juce::Font::bold);

    if (iconType == juce::AlertWindow::WarningIcon)
    {
        juce::Path triangle;
        triangle.addTriangle ((float) square.getX() + (float) s / 2.0f, (float) square.getY(),
                              (float) square.getRight(), (float) square.getBottom(),
                              (float) square.getX(), (float) square.getBottom());
        g.setColour (juce::Colours::darkred);
        g.fillPath (triangle.createPathWithRoundedCorners (5.0f));

        g.setColour (juce::Colours::white);
        g.setFont (iconFont);
        // The extra s / 8 of height lowers the centred mark by half of that, towards the wider
        // part of the triangle: 5 pixels for a side of 80.
        g.drawText ("!", square.getX(), square.getY(), s, s + s / 8, juce::Justification::centred, false);
        return;
    }

    g.setColour (juce::Colours::black);
    g.setFont (iconFont);
    g.drawText (iconType == juce::AlertWindow::QuestionIcon ? "?" : "i", square, juce::Justification::centred, false);
}
} // namespace orva
