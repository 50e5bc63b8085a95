/*
 * Holds the menu's look as numbered tables: margins, sizes, integers, doubles, texts, per-row
 * fonts in four variants (normal, hover, selected, locked), and the master background. The
 * constructor fills the tables from built-in defaults, loadSettings overrides some rows from an
 * XML element, and the setters change single rows. Margins and sizes are kept both as given and
 * multiplied by scale. The getters return the scaled copies, which rescale rebuilds and the
 * single-row setters keep in step. A bad index is logged and either yields zero or empty, or is
 * ignored.
 */
#include "diravazozo5/CSettingsProvider.h"

#include <tinyxml.h>

#include "diravazozo5/createNavigationMenu.h"
#include "peru/stringConv.h"
#include "skinGuards.h"

namespace diravazozo5 {

namespace {

struct NamedRow {
    const char* name;
    int index;
};

// The margin rows in the order loadSettings reads them.
constexpr NamedRow MARGIN_ELEMENTS[] = {
    {"menuitem", 1},           {"submenuitem", 5},          {"mainmenu", 0},           {"submenu", 4},
    {"descriptionctrl", 10},   {"submenulefticon", 15},     {"submenurighticon", 16},  {"submenutext", 17},
    {"mainmenunotification", 13}, {"submenunotification", 14}, {"mainmenuitemicons", 2}, {"mainmenuitemtitle", 3},
    {"descriptiontitle", 11},  {"descriptiontext", 12},
};

// Only size rows 0 to 3 can come from XML. The other rows keep their defaults unless setSize
// changes them.
constexpr NamedRow SIZE_ELEMENTS[] = {
    {"mainmenunotification", 0}, {"submenunotification", 1}, {"submenulefticon", 2}, {"submenurighticon", 3}};

// The font rows in the order loadSettings reads them.
constexpr NamedRow FONT_ELEMENTS[] = {
    {"title", 0},    {"text", 1},     {"submenutitle", 5},     {"submenutext", 6},    {"category", 2},
    {"mainmenunotification", 3}, {"submenunotification", 4}, {"descriptiontitle", 7}, {"descriptiontext", 8},
};

constexpr Margins DEFAULT_MARGINS[CSettingsProvider::MARGIN_COUNT] = {
    {4, 4, 4, 4},   {2, 2, 2, 2}, {38, 32, 38, 32}, {12, 87, 12, 12}, {4, 4, 4, 4}, {2, 2, 0, 0},
    {2, 2, 0, 0},   {8, 0, 8, 0}, {4, 0, 4, 4},     {4, 4, 4, 0},     {4, 4, 4, 4}, {4, 4, 4, 4},
    {4, 4, 4, 4},   {4, 4, 4, 4}, {4, 4, 4, 4},     {0, 0, 0, 0},     {0, 0, 0, 0}, {0, 0, 0, 0},
};

constexpr Size DEFAULT_SIZES[CSettingsProvider::SIZE_COUNT] = {{16, 16}, {16, 16}, {50, 50}, {15, 15},
                                                               {50, 50}, {26, 16}, {15, 15}, {20, 20}};

// loadSettings never touches these, so only setInt replaces them.
constexpr int32_t DEFAULT_INTS[CSettingsProvider::INT_COUNT] = {2, 4, 500, 500, 500, 4, 500, 1, 1, 0, 0, 500};

// With readColour's packing (red in the low byte, blue at bit 16), this is blue at 255 with red
// and green at 0.
constexpr uint32_t BLUE = 0xFF0000;

// A missing attribute, or one that is not an integer, gives the fallback rather than 0.
int intAttribute(const TiXmlElement* element, const char* name, int fallback) {
    int value = fallback;
    if (element->QueryIntAttribute(name, &value) != TIXML_SUCCESS) return fallback;
    return value;
}

peru::String textAttribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    // A missing attribute gives an empty string. Values are read as UTF-8, unlike setString, which
    // converts from the code page.
    return peru::stringFromUTF8(value ? value : "");
}

struct Colour {
    uint32_t rgb = 0;
    uint8_t alpha = 255;
};

Colour readColour(const TiXmlElement* element) {
    Colour colour;
    // Each channel is cut to 8 bits, so 300 becomes 44. For example, r 255, g 128, b 0 packs to
    // 0x0080FF.
    const auto red = uint8_t(intAttribute(element, "r", 0));
    const auto green = uint8_t(intAttribute(element, "g", 0));
    const auto blue = uint8_t(intAttribute(element, "b", 0));
    colour.rgb = red | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
    colour.alpha = uint8_t(intAttribute(element, "a", 255));
    return colour;
}

// Truncates toward zero, so 5 at scale 1.5 gives 7.
int32_t scaled(int32_t value, double scale) { return int32_t(value * scale); }

}  // namespace

CSettingsProvider::CSettingsProvider(int)
    : margins(std::begin(DEFAULT_MARGINS), std::end(DEFAULT_MARGINS)),
      ints(std::begin(DEFAULT_INTS), std::end(DEFAULT_INTS)),
      sizes(std::begin(DEFAULT_SIZES), std::end(DEFAULT_SIZES)) {
    // One font object fills the normal slot of every row until loadSettings or a setter replaces
    // it, so setting its scale through one row sets it for all rows.
    peru::P<IFontInfo> shared =
        createFontInfo(peru::String("Segoe UI"), peru::String("Arial"), 16, 1.0, false, BLUE, 1.0);
    fontRows.resize(FONT_ROW_COUNT);
    for (FontRow& row : fontRows) row[NORMAL] = shared;
    // Text 0 names the registry key under which the last opened menu category is kept.
    texts = {peru::String("Software\\Corvane\\common\\Corvane Olvera\\Favorites\\"), peru::String("Most Used"),
             peru::String("Favorites")};
    // Fills the scaled tables, which the getters read, at the current scale.
    rescale();
}

CSettingsProvider::~CSettingsProvider() = default;

bool CSettingsProvider::inRange(int index, size_t count, const char* what) const {
    if (index >= 0 && size_t(index) < count) return true;
    // The method name serves both as the logOnce key and as the end of the message.
    logOnce(what, peru::String("a menu setting outside its table was ignored: ") + what);
    return false;
}

void CSettingsProvider::rescale() {
    scaledMargins.resize(margins.size());
    for (size_t i = 0; i < margins.size(); ++i) {
        const Margins& given = margins[i];
        scaledMargins[i] = {scaled(given.left, scale), scaled(given.top, scale), scaled(given.right, scale),
                            scaled(given.bottom, scale)};
    }
    scaledSizes.resize(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        scaledSizes[i] = {scaled(sizes[i].width, scale), scaled(sizes[i].height, scale)};
    }
}

int32_t CSettingsProvider::getInt(int index) { return inRange(index, ints.size(), "getInt") ? ints[index] : 0; }

double CSettingsProvider::getDouble(int index) {
    return inRange(index, doubles.size(), "getDouble") ? doubles[index] : 0.0;
}

peru::P<IFontInfo> CSettingsProvider::getFont(int row, bool hover, bool selected, bool disabled) {
    peru::P<IFontInfo> chosen;
    if (!inRange(row, fontRows.size(), "getFont")) {
        // An out-of-range row gets a new bold default font on each call, and it is not stored.
        chosen = createFontInfo(peru::String("Segoe UI"), peru::String("Arial"), 16, 1.0, true, 0, 1.0);
        chosen->setScale(scale);
        return chosen;
    }
    FontRow& fonts = fontRows[row];
    // Disabled always takes the locked slot, even when it is empty, and then falls back to normal.
    // Hover wins over selected here.
    if (disabled) {
        chosen = fonts[LOCKED];
    } else if (hover && fonts[HOVER]) {
        chosen = fonts[HOVER];
    } else if (selected && fonts[SELECTED]) {
        chosen = fonts[SELECTED];
    }
    if (!chosen) {
        // A row left without a normal font, for example by setFonts with null, gets a bold
        // default, which is stored for later calls.
        if (!fonts[NORMAL])
            fonts[NORMAL] = createFontInfo(peru::String("Segoe UI"), peru::String("Arial"), 16, 1.0, true, 0, 1.0);
        chosen = fonts[NORMAL];
    }
    // The scale is applied on every fetch, so setScale reaches all fonts, shared ones included,
    // without touching them directly.
    chosen->setScale(scale);
    return chosen;
}

Margins CSettingsProvider::getMargins(int index) {
    return inRange(index, scaledMargins.size(), "getMargins") ? scaledMargins[index] : Margins{};
}

peru::String CSettingsProvider::getString(int index) {
    return inRange(index, texts.size(), "getString") ? texts[index] : peru::String();
}

Size CSettingsProvider::getSize(int index) {
    return inRange(index, scaledSizes.size(), "getSize") ? scaledSizes[index] : Size{};
}

peru::P<IMasterBackground> CSettingsProvider::getMasterBackground() { return masterBackground; }

void CSettingsProvider::setMasterBackground(IMasterBackground* background) { masterBackground = background; }

void CSettingsProvider::createMasterBackground(peru::gui::IImage* image, HWND window) {
    masterBackground = diravazozo5::createMasterBackground(image, window);
}

void CSettingsProvider::setInt(int index, int32_t value) {
    if (inRange(index, ints.size(), "setInt")) ints[index] = value;
}

void CSettingsProvider::setDouble(int index, double value) {
    if (inRange(index, doubles.size(), "setDouble")) doubles[index] = value;
}

void CSettingsProvider::setFont(int row, int kind, IFontInfo* font) {
    if (!inRange(row, fontRows.size(), "setFont")) return;
    // Kind 1 is locked, 2 is hover and 3 is selected. Any other value, 0 included, sets normal.
    switch (kind) {
    case 1: fontRows[row][LOCKED] = font; return;
    case 2: fontRows[row][HOVER] = font; return;
    case 3: fontRows[row][SELECTED] = font; return;
    default: fontRows[row][NORMAL] = font; return;
    }
}

void CSettingsProvider::setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected,
                                 IFontInfo* locked) {
    if (!inRange(row, fontRows.size(), "setFonts")) return;
    // All four slots are replaced, null ones included.
    fontRows[row] = {normal, hover, selected, locked};
}

void CSettingsProvider::setMargins(int index, const Margins& given) {
    if (!inRange(index, margins.size(), "setMargins")) return;
    margins[index] = given;
    // Both tables are updated here, so no full rescale is needed.
    scaledMargins[index] = {scaled(given.left, scale), scaled(given.top, scale), scaled(given.right, scale),
                            scaled(given.bottom, scale)};
}

void CSettingsProvider::setString(int index, const char* text) {
    // A null text is stored as an empty string.
    if (inRange(index, texts.size(), "setString")) texts[index] = peru::stringFromCP(text ? text : "");
}

void CSettingsProvider::setSize(int index, const Size& size) {
    if (!inRange(index, sizes.size(), "setSize")) return;
    sizes[index] = size;
    scaledSizes[index] = {scaled(size.width, scale), scaled(size.height, scale)};
}

void CSettingsProvider::setScale(double scale_) {
    // Margins and sizes are recomputed now. Fonts pick up the new scale on their next getFont.
    scale = scale_;
    rescale();
}

void CSettingsProvider::loadFontRow(int row, const TiXmlElement* colors, const TiXmlElement* fonts) {
    Colour colours[VARIANT_COUNT];
    static const char* const NAMES[VARIANT_COUNT] = {"normal", "hover", "selected", "locked"};
    if (!colors) {
        // Without a colors element, every variant is opaque blue.
        for (Colour& colour : colours) colour = Colour{BLUE, 255};
    } else {
        const TiXmlElement* normal = colors->FirstChildElement("normal");
        // A missing normal colour is opaque black, and each missing variant copies the normal
        // colour.
        colours[NORMAL] = normal ? readColour(normal) : Colour{0, 255};
        for (int variant = HOVER; variant < VARIANT_COUNT; ++variant) {
            const TiXmlElement* element = colors->FirstChildElement(NAMES[variant]);
            colours[variant] = element ? readColour(element) : colours[NORMAL];
        }
    }
    const TiXmlElement* elements[VARIANT_COUNT] = {};
    if (fonts) {
        elements[NORMAL] = fonts->FirstChildElement("normal");
        for (int variant = HOVER; variant < VARIANT_COUNT; ++variant) {
            const TiXmlElement* element = fonts->FirstChildElement(NAMES[variant]);
            // A missing variant reuses the normal element. Without a fonts element, or without a
            // normal one, the variant gets an empty name, height 0 and no bold.
            elements[variant] = element ? element : elements[NORMAL];
        }
    }
    static const int KINDS[VARIANT_COUNT] = {0, 2, 3, 1};
    for (int variant = NORMAL; variant < VARIANT_COUNT; ++variant) {
        const TiXmlElement* element = elements[variant];
        peru::String name, fallback;
        int height = 0;
        double lineSpacing = 1.0;
        bool bold = false;
        if (element) {
            name = textAttribute(element, "name");
            fallback = textAttribute(element, "fallbackname");
            // height defaults to 16 and linespacing to 1.0 when missing or malformed. bold is true
            // for any nonzero integer.
            height = intAttribute(element, "height", 16);
            if (element->QueryDoubleAttribute("linespacing", &lineSpacing) != TIXML_SUCCESS) lineSpacing = 1.0;
            bold = intAttribute(element, "bold", 0) != 0;
        }
        peru::P<IFontInfo> font = createFontInfo(name, fallback, height, lineSpacing, bold, colours[variant].rgb,
                                                 colours[variant].alpha / 255.0);
        // Every call replaces all four variants of the row, including the shared default font.
        setFont(row, KINDS[variant], font.get());
    }
}

void CSettingsProvider::loadSettings(const TiXmlElement* element) {
    if (element) {
        const TiXmlElement* colors = element->FirstChildElement("colors");
        const TiXmlElement* fonts = element->FirstChildElement("fonts");
        // Each row in FONT_ELEMENTS is reloaded whenever an element is given. If colors and fonts
        // are both missing, these rows become opaque blue with an empty face name.
        for (const NamedRow& row : FONT_ELEMENTS) {
            loadFontRow(row.index, colors ? colors->FirstChildElement(row.name) : nullptr,
                        fonts ? fonts->FirstChildElement(row.name) : nullptr);
        }
        if (const TiXmlElement* marginElements = element->FirstChildElement("margins")) {
            // Margin rows 6 to 9 have no element name here, so they keep their current values.
            for (const NamedRow& row : MARGIN_ELEMENTS) {
                const TiXmlElement* item = marginElements->FirstChildElement(row.name);
                if (!item) continue;
                // Attributes default to 0, not to the row's default, so a submenu element with
                // only l="5" gives 5, 0, 0, 0.
                margins[row.index] = {intAttribute(item, "l", 0), intAttribute(item, "t", 0),
                                      intAttribute(item, "r", 0), intAttribute(item, "b", 0)};
            }
        }
        if (const TiXmlElement* sizeElements = element->FirstChildElement("sizes")) {
            for (const NamedRow& row : SIZE_ELEMENTS) {
                const TiXmlElement* item = sizeElements->FirstChildElement(row.name);
                if (!item) continue;
                // In the same way, a missing width or height becomes 0.
                sizes[row.index] = {intAttribute(item, "width", 0), intAttribute(item, "height", 0)};
            }
        }
    }
    // The loops above write only the unscaled tables, so the scaled copies are rebuilt here. With
    // a null element, this is the only step.
    rescale();
}

}  // namespace diravazozo5
