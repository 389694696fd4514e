#include "orva/engine/main/orva_Product.h"

namespace orva
{
namespace
{
Product* currentProduct = nullptr;
} // namespace

void Product::setCurrent (Product* product)
{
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
