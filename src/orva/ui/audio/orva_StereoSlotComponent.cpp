/*
 * Tracks the pointer over a pair of mono slots and reports it to listeners. A mouse move is tested
 * against the slots' bounds, lights one or both of them, then goes to the listeners with the same
 * two flags; leaving the component puts both out. The layout places the label above or below the
 * slots, as fixed at construction.
 */
#include "orva/ui/audio/orva_StereoSlotComponent.h"

#include <algorithm>

namespace orva
{
StereoSlotComponent::StereoSlotComponent (const juce::String& name, bool isLabelFirst)
    : juce::Component (name), label ("StereoSlotLabel " + name, name), labelFirst (isLabelFirst)
{
    for (auto* child : { static_cast<juce::Component*> (&leftSlot), static_cast<juce::Component*> (&rightSlot),
                         static_cast<juce::Component*> (&label) })
    {
        addAndMakeVisible (*child);
        // The children let the mouse through, so events arrive here with positions in this
        // component's coordinates, the same ones the slots' bounds use in mouseMove.
        child->setInterceptsMouseClicks (false, false);
    }
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centred);
    // The label is as high as its font: the framework's inner margin would squash the text.
    label.setBorderSize ({});
}

StereoSlotComponent::~StereoSlotComponent() = default;

SlotComponent& StereoSlotComponent::getMonoSlot (int index) noexcept
{
    // The casts give both branches one common type; the two slot classes are siblings and would
    // not convert to each other.
    return index == 0 ? static_cast<SlotComponent&> (leftSlot) : static_cast<SlotComponent&> (rightSlot);
}

void StereoSlotComponent::setName (const juce::String& newName)
{
    juce::Component::setName (newName);
    label.setText (newName, juce::dontSendNotification);
}

void StereoSlotComponent::addListener (StereoSlotComponentListener* listener)
{
    // A second registration is ignored, or the listener would be called twice per event. The
    // pointers are not owned, so a listener must be removed before it is destroyed.
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void StereoSlotComponent::removeListener (StereoSlotComponentListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void StereoSlotComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const bool overLeft = leftSlot.getBounds().contains (position);
    const bool overRight = rightSlot.getBounds().contains (position);
    // A slot is lit when the pointer is over it or over neither slot. Over the left slot this
    // gives true and false; over the label or a margin both are true.
    const bool left = overLeft || ! overRight;
    const bool right = overRight || ! overLeft;

    leftSlot.activate (left);
    rightSlot.activate (right);
    // Listeners hear of each move, even when the lit slots stay the same.
    for (auto* listener : listeners)
        listener->mouseDownOn (this, left, right);
}

void StereoSlotComponent::mouseExit (const juce::MouseEvent&)
{
    leftSlot.activate (false);
    rightSlot.activate (false);
    for (auto* listener : listeners)
        listener->mouseAwayFrom (this);
}

void StereoSlotComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
}

void StereoSlotComponent::resized()
{
    const int w = getWidth();
    // The 9 pixels are three gaps of 3: the two outer edges and the space between label and slots;
    // the width is split likewise. At 69 by 49 the label is 20 high and the slots 30 by 20, at x 3
    // and 36, ending 3 short of the edges. An odd pixel of height goes to the slots.
    const int h = getHeight() - 9;
    const int labelHeight = h / 2;
    const int slotHeight = h - labelHeight;
    const int slotWidth = (w - 9) / 2;

    label.setFont (juce::Font ((float) labelHeight, juce::Font::plain));
    if (labelFirst)
    {
        label.setBounds (3, 3, w - 6, labelHeight);
        leftSlot.setBounds (3, labelHeight + 6, slotWidth, slotHeight);
        rightSlot.setBounds (slotWidth + 6, labelHeight + 6, slotWidth, slotHeight);
    }
    else
    {
        leftSlot.setBounds (3, 3, slotWidth, slotHeight);
        rightSlot.setBounds (slotWidth + 6, 3, slotWidth, slotHeight);
        label.setBounds (3, slotHeight + 6, w - 6, labelHeight);
    }
}
} // namespace orva
