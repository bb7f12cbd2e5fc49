#pragma once

#include <CEGUI/ImageCodec.h>

namespace GUI
{
// The GUI library's image codec over FreeImage, built into the program: it decodes a picture in
// memory into RGBA rows, top row first, and hands them to the texture. It never throws: a picture
// that cannot be decoded is logged and answers null.
class FreeImageImageCodec : public CEGUI::ImageCodec
{
public:
    FreeImageImageCodec();
    ~FreeImageImageCodec() override;
    FreeImageImageCodec(const FreeImageImageCodec&) = delete;
    FreeImageImageCodec& operator=(const FreeImageImageCodec&) = delete;

    CEGUI::Texture* load(const CEGUI::RawDataContainer& data, CEGUI::Texture* result) override;
};

CEGUI::ImageCodec* createFreeImageImageCodec();
}
