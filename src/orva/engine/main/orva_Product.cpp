/*
 * Keeps one owned product behind a file-local pointer and falls back to a static default while
 * none is set.
 */
#include "orva/engine/main/orva_Product.h"

#include "orva/ui/settings/orva_MidiSettingsEditor.h"

namespace orva
{
namespace
{
Product* currentProduct = nullptr;
} // namespace

juce::Component* Product::createMidiSettingsEditor() const
{
    return new MidiSettingsEditor();
}

void Product::setCurrent (Product* product)
{
    // Setting the same product again must not delete it, or the pointer would dangle.
    if (product != currentProduct)
        delete currentProduct;
    currentProduct = product;
}

void Product::destroyCurrent()
{
    delete currentProduct;
    currentProduct = nullptr;
}

Product* getCurrentProduct()
{
    static Product defaultProduct;
    return currentProduct != nullptr ? currentProduct : &defaultProduct;
}
} // namespace orva
