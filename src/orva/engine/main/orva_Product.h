#pragma once

namespace juce
{
class Component;
}

namespace orva
{
/** The product configuration: the seam through which a product shapes what the base
    application leaves open. The application makes its product current at construction
    and destroys it last. */
class Product
{
public:
    Product() = default;
    virtual ~Product() = default;

    /** A new MIDI settings page; the caller owns it. */
    virtual juce::Component* createMidiSettingsEditor() const;

    /** Takes ownership; the product stays current until destroyCurrent. */
    static void setCurrent (Product* product);
    static void destroyCurrent();

private:
    Product (const Product&) = delete;
    Product& operator= (const Product&) = delete;
};

/** The current product, or a default one (the same on every call) when none was made current. */
Product* getCurrentProduct();
} // namespace orva
