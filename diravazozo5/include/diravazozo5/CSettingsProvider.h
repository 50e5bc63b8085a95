#pragma once
// The visual settings of one navigation menu: integer tunables, fonts per
// item state, margins, sizes, three texts and the master background, with
// the display scale; margins and sizes are also kept multiplied by the scale.
// Skins fill it through the menu's IMainMenu operations and a settings
// element. Indexes come from skins, so an index outside its table touches
// nothing: setters ignore it and getters answer 0, zero margins, a zero
// size, an empty text or the default font (logged once).

#include <array>
#include <vector>

#include "diravazozo5/ISettingsProvider.h"
#include "peru/CObject.h"

class TiXmlElement;

namespace diravazozo5 {

class CSettingsProvider : public peru::CObject, public virtual ISettingsProvider {
public:
    static constexpr int INT_COUNT = 12;
    static constexpr int MARGIN_COUNT = 18;
    static constexpr int SIZE_COUNT = 8;
    static constexpr int FONT_ROW_COUNT = 9;
    static constexpr int TEXT_COUNT = 3;

    explicit CSettingsProvider(int flag);
    ~CSettingsProvider() override;

    int32_t getInt(int index) override;
    double getDouble(int index) override;
    peru::P<IFontInfo> getFont(int row, bool hover, bool selected, bool disabled) override;
    Margins getMargins(int index) override;
    peru::String getString(int index) override;
    Size getSize(int index) override;
    peru::P<IMasterBackground> getMasterBackground() override;

    void setMasterBackground(IMasterBackground* background);
    void createMasterBackground(peru::gui::IImage* image, HWND window);
    void setInt(int index, int32_t value);
    void setDouble(int index, double value);
    // kind: 0 normal, 1 locked, 2 hover, 3 selected; other values normal.
    void setFont(int row, int kind, IFontInfo* font);
    void setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected, IFontInfo* locked);
    void setMargins(int index, const Margins& margins);
    void setString(int index, const char* text);
    void setSize(int index, const Size& size);
    void loadSettings(const TiXmlElement* element);
    void setScale(double scale);
    double getScale() const { return scale; }

private:
    enum Variant { NORMAL, HOVER, SELECTED, LOCKED, VARIANT_COUNT };
    using FontRow = std::array<peru::P<IFontInfo>, VARIANT_COUNT>;

    bool inRange(int index, size_t count, const char* what) const;
    void rescale();
    void loadFontRow(int row, const TiXmlElement* colors, const TiXmlElement* fonts);

    peru::P<IMasterBackground> masterBackground;
    std::vector<FontRow> fontRows;
    std::vector<Margins> margins;
    std::vector<Margins> scaledMargins;
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<peru::String> texts;
    std::vector<Size> sizes;
    std::vector<Size> scaledSizes;
    double scale = 1.0;
};

}  // namespace diravazozo5
