// Writes the seed corpus of every fuzz target: small valid inputs made by the real writers (and by
// libpng and libjpeg-turbo for image variants our own encoder never produces), so a fuzz run starts
// from files that reach the decoders instead of spending its time on the first magic bytes.
//
// Usage: FuzzSeedWriter <corpus folder>   (normally fuzz/corpus; `make fuzz-seeds` runs it)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "engine/core/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Value.h"
#include "engine/io/ValueCodec.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One folder below the corpus root, named after the fuzz target that reads it. Failures are thrown
// as exceptions and end the run in main.
class SeedFolder {
public:
    // Creates missing parents too and accepts a folder that already exists, so main can open the
    // same target twice.
    SeedFolder(const fs::path& root, std::string_view target) : folder(root / target) {
        fs::create_directories(folder);
    }

    // Truncation replaces a seed of the same name from an earlier run. The check after the write
    // also catches a file that could not be opened, because the stream stays in its failed state.
    void Write(std::string_view name, std::span<const std::uint8_t> bytes) const {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            throw std::runtime_error("cannot write " + (folder / name).string());
        }
    }

    // Takes the text's bytes as they are: no terminator and no added newline.
    void Write(std::string_view name, std::string_view text) const {
        Write(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

private:
    fs::path folder;
};

// ---- PNG variants through libpng ----

struct PngShape {
    // Serves as the seed's file name and names the variant in the error text.
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool transparency; // a tRNS chunk (palette alpha or a colour key)
};

// The write callback for libpng, which hands over the file in pieces. The io pointer is the vector
// given to png_set_write_fn, and each piece is appended to it, so the vector must live until
// png_write_end has returned.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Samples per pixel. A palette picture has one, the index, although its colours have three parts;
// the default case stands for RGB with alpha.
int ChannelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Encodes a small test picture in memory. The order is fixed by libpng: header, palette and
// transparency are set first, png_write_info writes them, then come the rows, and png_write_end
// closes the file.
Bytes EncodePng(const PngShape& shape, int width, int height) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(std::string("libpng failed on ") + shape.name);
    }
    png_set_write_fn(png, &out, &AppendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), shape.bitDepth,
                 shape.colorType, shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette picture needs its PLTE chunk before the image data. Four entries are as many as a
    // two-bit index can address, so the same palette suits both the 2-bit and the 8-bit variant.
    if (shape.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        if (shape.transparency) {
            // One alpha value per palette entry, from fully transparent over two partial values to
            // opaque.
            png_byte alpha[4] = {0, 128, 255, 64};
            png_set_tRNS(png, info, alpha, 4, nullptr);
        }
    } else if (shape.transparency) {
        // Without a palette, tRNS holds a single colour that counts as transparent. The gray field
        // applies to grey pictures and red, green and blue to RGB ones; here the RGB key is (1, 0,
        // 0). Types that already have an alpha channel may not carry this chunk.
        png_color_16 key{};
        key.gray = 1;
        key.red = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
    // Below 8 bits several samples share a byte and the row is rounded up: 5 pixels at 1 bit take
    // 1 byte, at 2 bits (10 + 7) / 8 = 2 bytes. That branch leaves out the channel count because
    // PNG allows such depths only for one-channel types. A 16-bit RGBA row takes 5 * 4 * 2 = 40
    // bytes.
    const size_t rowBytes = shape.bitDepth < 8
                                ? static_cast<size_t>((width * shape.bitDepth + 7) / 8)
                                : static_cast<size_t>(width * ChannelsOf(shape.colorType) * bytesPerSample);
    std::vector<Bytes> rows(static_cast<size_t>(height), Bytes(rowBytes));
    std::vector<png_bytep> rowPointers;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rowBytes; ++x) {
            // Palette bytes stay within 0 to 3, so at 8 bits no index points past the four
            // entries. Other types get a pattern that wraps at 256: x = 7 in row 0 gives 259,
            // stored as 3.
            rows[y][x] =
                static_cast<std::uint8_t>(shape.colorType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 4 : x * 37 + y * 11);
        }
        // The pointers lead into the row buffers, so `rows` must not be resized from here until
        // the image is written.
        rowPointers.push_back(rows[y].data());
    }
    // Writes the complete image and runs the Adam7 passes itself, so interlaced shapes need no
    // loop of their own.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Each shape stands for a different way through a PNG decoder: grey, colour, palette, packed bits,
// 16-bit samples, transparency chunks and interlacing.
void WritePngSeeds(const SeedFolder& folder) {
    const PngShape shapes[] = {
        {"grey8.png", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey1.png", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey-alpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgb.png", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb-key.png", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"palette.png", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette-trns.png", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"rgba16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"grey16.png", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"rgb-interlaced.png", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"palette-interlaced.png", PNG_COLOR_TYPE_PALETTE, 8, true, false},
    };
    for (const PngShape& shape : shapes) {
        // Five pixels do not fill a byte at 1 or 2 bits, so packed rows end in padding bits. With
        // only three rows, the third Adam7 pass, which starts at row 4, has no pixels.
        folder.Write(shape.name, EncodePng(shape, 5, 3));
    }
}

// ---- JPEG variants through libjpeg-turbo ----

Bytes EncodeJpeg(int width, int height, bool grey, bool progressive, int subsampling) {
    const int channels = grey ? 1 : 3;
    Bytes pixels(static_cast<size_t>(width * height * channels));
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A repeating ramp that wraps at 256, so the picture is not one flat colour and the same
        // bytes are produced on each run.
        pixels[i] = static_cast<std::uint8_t>(i * 29);
    }
    tjhandle handle = tjInitCompress();
    // A null pointer with size 0 makes the library allocate the output buffer, which then has to
    // be released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    // The pitch of 0 means tightly packed rows, which matches how `pixels` was sized. Grey
    // pictures have no chroma, so the subsampling argument is ignored for them. The quality is 90.
    const int result = tjCompress2(handle, pixels.data(), width, 0, height, grey ? TJPF_GRAY : TJPF_RGB, &jpeg, &size,
                                   grey ? TJSAMP_GRAY : subsampling, 90, flags);
    Bytes out;
    // The result is copied out before the library's buffer is freed. On failure `out` stays empty,
    // and the exception is thrown only after both the buffer and the handle have been released.
    if (result == 0) {
        out.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    tjDestroy(handle);
    if (out.empty()) {
        throw std::runtime_error("libjpeg-turbo could not encode a seed");
    }
    return out;
}

// An APP1 segment with a little-endian TIFF header and one orientation entry, put right after SOI,
// as cameras write it.
Bytes WithExif(Bytes jpeg) {
    const std::uint8_t tiff[] = {'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03,
                                 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The two zero bytes after the marker hold the place of the segment length, which is known
    // only once the TIFF part has been appended.
    Bytes segment = {0xFF, 0xE1, 0x00, 0x00, 'E', 'x', 'i', 'f', 0x00, 0x00};
    segment.insert(segment.end(), std::begin(tiff), std::end(tiff));
    // The length counts its own two bytes but not the marker: 10 + 26 - 2 = 34. JPEG stores it
    // high byte first, whatever byte order the TIFF part inside uses, so the bytes become 0x00 and
    // 0x22.
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length & 0xFF);
    // Skips the two-byte SOI marker, so the picture must hold at least that much.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// The sizes go with the block layout. At 4:2:0 a unit covers 16 by 16 pixels, so a 17 by 9 picture
// needs a second column of units that is mostly padding, while 16 by 16 at 4:2:2 fits its units
// exactly. The 9 by 7 grey picture spills one pixel column into a second 8 by 8 block.
void WriteJpegSeeds(const SeedFolder& folder) {
    folder.Write("baseline.jpg", EncodeJpeg(8, 8, false, false, TJSAMP_444));
    folder.Write("baseline-420.jpg", EncodeJpeg(17, 9, false, false, TJSAMP_420));
    folder.Write("progressive.jpg", EncodeJpeg(16, 16, false, true, TJSAMP_422));
    folder.Write("grey.jpg", EncodeJpeg(9, 7, true, false, TJSAMP_GRAY));
    folder.Write("exif.jpg", WithExif(EncodeJpeg(8, 8, false, false, TJSAMP_444)));
}

// ---- Header-only formats the size reader knows ----

void WriteHeaderSeeds(const SeedFolder& folder) {
    const std::uint8_t gif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x05, 0x00, 0x03, 0x00,
                                0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x3B};
    folder.Write("tiny.gif", gif);
    // BITMAPINFOHEADER of a 4×2 picture; the negative-height twin is a top-down picture.
    Bytes bmp = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,  0x28,
                 0,   0,   0,    4, 0, 0, 0, 2, 0, 0, 0,    1, 0, 24, 0};
    bmp.resize(0x46, 0);
    folder.Write("bottom-up.bmp", bmp);
    // The height is a little-endian 32-bit number at offset 22. Its value 2 is replaced by
    // 0xFFFFFFFE, which is -2 in two's complement; the rest of the file stays the same.
    bmp[22] = 0xFE;
    bmp[23] = bmp[24] = bmp[25] = 0xFF;
    folder.Write("top-down.bmp", bmp);
}

// ---- Value files through the engine's codec ----

Engine::Value BuildingLike(int index) {
    // One record that mixes many of the codec's value types. The index varies the id, position,
    // variant and visibility, so neighbouring records are alike but not equal.
    Engine::ValueDictionary building;
    // Only the last digit changes, and the modulo keeps it to one character, so the id has the
    // same length for each index.
    building.Set("id", "6f9619ff-8b86-d011-b42d-00c04fc964f" + std::to_string(index % 10));
    building.Set("position", Engine::SerializedVector3{1.5f * static_cast<float>(index), 0.f, -2.25f});
    building.Set("rotation", Engine::SerializedQuaternion{0.f, 0.7071068f, 0.f, 0.7071068f});
    building.Set("tint", Engine::SerializedColor{0.2f, 0.4f, 0.6f, 1.f});
    building.Set("variant", static_cast<std::int32_t>(index));
    // The cast comes before the shift, so the shift is done in 64 bits. The result does not fit
    // into 32 bits and needs the wide integer type.
    building.Set("seed", static_cast<std::int64_t>(1) << 40);
    // A float here and a double in the next field, so both floating-point widths appear in the
    // record.
    building.Set("height", 3.5f);
    building.Set("share", 0.125);
    building.Set("visible", index % 2 == 0);
    // Unlike the dictionary, this table takes values as keys: a string, an integer and a boolean,
    // the last one mapped to null.
    Engine::ValueTable options;
    options.Set(Engine::Value("material"), Engine::Value(static_cast<std::int32_t>(2)));
    options.Set(Engine::Value(static_cast<std::int32_t>(7)), Engine::Value("roof"));
    options.Set(Engine::Value(true), Engine::Value(nullptr));
    building.Set("options", std::move(options));
    return building;
}

// A city entry as the world grid writes it: cells in column order, buildings and parts by id text.
void WriteCitySeeds(const SeedFolder& folder) {
    using namespace Engine;
    const auto point = [](float x, float y, float z) { return Value(SerializedVector3{x, y, z}); };
    ValueList cells;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            ValueDictionary cell;
            cell.Set("x", static_cast<std::int32_t>(i));
            cell.Set("y", static_cast<std::int32_t>(j));
            // Cells on the diagonal get one position and the other two an empty list, so the
            // reader meets both. The cells are written in the order (0,0), (0,1), (1,0), (1,1).
            cell.Set("positions", i == j ? ValueList{point(0.25f, 0.f, -0.25f)} : ValueList{});
            cells.emplace_back(std::move(cell));
        }
    }
    // Used three times: as the building's own id, as its key in `buildings` and as the part's
    // parentId. They must agree, or the part would refer to a building that is not in the seed.
    const std::string buildingId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    ValueDictionary building;
    building.Set("id", buildingId);
    building.Set("definitionId", "meadow");
    building.Set("tableName", "meadow_cottage");
    building.Set("position", point(1.f, 0.f, 1.f));
    // Three angles in a vector, whereas the records made by BuildingLike store a quaternion.
    building.Set("rotation", point(0.f, 270.f, 0.f));
    building.Set("heightValue", 2.5f);
    building.Set("level", 0.5f);
    building.Set("effectPositions", ValueList{point(0.f, 1.f, 0.f)});
    ValueTable choices;
    // Mixes an integer key with a text value and a text key with a number.
    choices.Set(Value(static_cast<std::int32_t>(7)), Value("Brick"));
    choices.Set(Value("sign"), Value(0.25f));
    building.Set("choices", choices);
    building.Set("selectorSeed", static_cast<std::int32_t>(-12345));
    ValueDictionary part;
    part.Set("id", "7c9e6679-7425-40de-944b-e07fc1f90ae7");
    part.Set("definitionId", "bench");
    part.Set("position", point(1.f, 1.f, 1.5f));
    part.Set("rotation", point(0.f, 45.f, 0.f));
    part.Set("parentId", buildingId);
    // An empty table, in contrast to the building's filled one.
    part.Set("choices", ValueTable{});
    ValueDictionary buildings;
    buildings.Set(buildingId, std::move(building));
    ValueDictionary parts;
    // The key repeats the part's own id and has to be changed together with it.
    parts.Set("7c9e6679-7425-40de-944b-e07fc1f90ae7", std::move(part));
    ValueDictionary city;
    city.Set("cells", std::move(cells));
    city.Set("buildings", std::move(buildings));
    city.Set("parts", std::move(parts));
    // Passed without a move because the same dictionary is changed and written again below.
    folder.Write("city.bin", ValueCodec::Encode(Value(city)));
    // Removes the key itself and does not leave an empty dictionary, so the second seed covers an
    // entry in which the field is absent.
    city.Remove("parts");
    folder.Write("city-without-parts.bin", ValueCodec::Encode(Value(std::move(city))));
}

// Goes from a single null over scalars, vectors and a set to nested containers. Main writes the
// same files for two targets, the codec and the file store.
void WriteValueSeeds(const SeedFolder& folder) {
    using namespace Engine;
    const auto write = [&](std::string_view name, const Value& value) {
        folder.Write(name, ValueCodec::Encode(value));
    };
    write("null.bin", Value(nullptr));
    // Picks values at the edges: -5,000,000,000 is too large for 32 bits, -0.0 differs from 0.0
    // only in its sign bit, and the byte array holds both 0 and 255.
    write("scalars.bin", Value(ValueList{Value(true), Value(static_cast<std::int32_t>(-1)),
                                         Value(static_cast<std::int64_t>(-5'000'000'000)), Value(1.5f), Value(-0.0),
                                         Value("text"), Value(ByteArray{0, 1, 255})}));
    write("vectors.bin", Value(ValueList{Value(SerializedVector2{1.f, 2.f}), Value(SerializedVector3{1.f, 2.f, 3.f}),
                                         Value(SerializedVector4{1.f, 2.f, 3.f, 4.f}), Value(SerializedQuaternion{}),
                                         Value(SerializedColor{1.f, 0.5f, 0.f, 1.f})}));
    StringSet tags;
    tags.Add("road");
    tags.Add("park");
    write("set.bin", Value(std::move(tags)));
    // At 300 characters the length no longer fits into a single byte.
    write("long-string.bin", Value(std::string(300, 'k')));
    ValueList city;
    for (int i = 0; i < 4; ++i) {
        city.push_back(BuildingLike(i));
    }
    ValueDictionary save;
    save.Set("version", static_cast<std::int32_t>(3));
    save.Set("grid", std::move(city));
    // Shares its name with the seed from WriteCitySeeds but has another layout, a version and a
    // list of four records, and goes to other targets' folders.
    write("city.bin", Value(std::move(save)));
    Value nested(nullptr);
    for (int depth = 0; depth < 20; ++depth) {
        // Wraps the value in one more list on each pass, which ends as a null inside 20 lists.
        nested = Value(ValueList{std::move(nested)});
    }
    write("nested.bin", nested);
}

// ---- Preferences through PlayerPrefs ----

void WritePrefsSeeds(const SeedFolder& folder, const fs::path& scratch) {
    const fs::path file = scratch / "prefs.dat";
    // PlayerPrefs is global state, so the path is turned to the scratch folder first. DeleteAll
    // and Save then work on that file and leave any other preferences file alone.
    Engine::PlayerPrefs::SetFilePath(file.string());
    Engine::PlayerPrefs::DeleteAll();
    Engine::PlayerPrefs::SetInt("volume", 7);
    Engine::PlayerPrefs::SetFloat("scale", 1.25f);
    Engine::PlayerPrefs::SetString("name", "Kavi");
    Engine::PlayerPrefs::SetString("empty", "");
    if (!Engine::PlayerPrefs::Save()) {
        throw std::runtime_error("PlayerPrefs could not save a seed");
    }
    // Reads the saved file back as raw bytes, so the seed is exactly what Save puts on disk.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this line from being parsed as a
    // function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    folder.Write("prefs.dat", bytes);
}

// ---- XML records of the fuzz schema ----

void WriteXmlSeeds(const SeedFolder& folder) {
    // Fills in many parts of the schema at once: attributes, nested records, repeated tags, and a
    // second item that carries nothing but its id.
    folder.Write("full.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Table name="t">
  <scale>1.5</scale><enabled>false</enabled><seed>-5</seed>
  <featured id="f" shape="Round"><weight>2</weight><count>3</count><Tag>a</Tag></featured>
  <items><Item id="1" shape="Tall"><Tag>x</Tag><Tag>y</Tag></Item><Item id="2"/></items>
</Table>
)");
    folder.Write("minimal.xml", "<Table/>");
    // Number forms at their limits: a negative exponent, the largest signed 64-bit integer and
    // 65535, the largest unsigned 16-bit value.
    folder.Write("numbers.xml", "<Table name=\"n\"><scale>-1e-3</scale><seed>9223372036854775807</seed>"
                                "<featured shape=\"Box\"><weight>0.25</weight><count>65535</count></featured></Table>");
    // Text that needs care when read: named entities, a hexadecimal character reference, an
    // attribute with spaces around it, a tag of spaces only, a CDATA section with a bare less-than
    // sign, and a comment after the content.
    folder.Write("text.xml", "<Table name=\"&lt;&amp;&gt; &#x4E2D;\"><items><Item id=\" spaced \"><Tag>  </Tag>"
                             "<Tag><![CDATA[a<b]]></Tag></Item></items><!-- note --></Table>");
    // The text is built by a lambda that is called on the spot. It holds twelve items whose shapes
    // alternate from Tall at 0 and whose weights run from 0.5 to 11.5.
    folder.Write("many-items.xml", [] {
        std::string text = "<Table name=\"many\"><items>";
        for (int i = 0; i < 12; ++i) {
            text += "<Item id=\"" + std::to_string(i) + "\" shape=\"" + (i % 2 ? "Round" : "Tall") + "\"><weight>" +
                    std::to_string(i) + ".5</weight></Item>";
        }
        return text + "</items></Table>";
    }());
}

// ---- Version texts and conditions ----

void WriteVersionSeeds(const SeedFolder& folder) {
    // Each pair is a file name and its text. They grow from plain versions and a wildcard to
    // comparisons joined by and, or and not, and finally to nested parentheses.
    const char* seeds[][2] = {
        {"plain", "1.2.3"},
        {"prerelease", "2.5.0-beta"},
        {"wildcard", "1.*"},
        {"range", ">=1.0.0 && <2.0.0"},
        {"either", "==1.* || ==3.2.1"},
        {"not", "!(==2.0.0) && !=1.0.0-alpha"},
        {"nested", "((>1.0.0 || <=0.9.0) && (!=1.5.*))"},
    };
    for (const auto& seed : seeds) {
        folder.Write(seed[0], seed[1]);
    }
}

// ---- String tables and rich text ----

void WriteStringTableSeeds(const SeedFolder& folder) {
    // The entries cover numbered placeholders, a named one, doubled braces, a character reference
    // and an empty text.
    folder.Write("table.xml", R"(<StringTable name="Menu" locale="de">
  <Entry key="Play">Spielen</Entry>
  <Entry key="Greeting">Hallo, {0}! Du hast {1} M&#252;nzen.</Entry>
  <Entry key="Language">Sprache: {Name} {{literal}}</Entry>
  <Entry key="Empty"></Entry>
</StringTable>
)");
    // The Japanese text stands in the file as raw characters, not as references, and one entry
    // puts markup and a placeholder inside CDATA.
    folder.Write("cjk.xml", "<StringTable name=\"Menu\" locale=\"ja\"><Entry key=\"Play\">遊ぶ。</Entry>"
                            "<Entry key=\"Rich\"><![CDATA[<b>太字</b>, {0}]]></Entry></StringTable>");
    folder.Write("empty.xml", "<StringTable/>");
}

// Covers well-formed tags, quoted and bare attribute values, and also broken input: tags closed in
// the wrong order, a closing tag without an opening one, an unknown tag and a size that is no
// number. The lines seed mixes both kinds of line ending with tabs.
void WriteRichTextSeeds(const SeedFolder& folder) {
    const char* seeds[][2] = {
        {"plain", "The quick brown fox jumps over the lazy dog."},
        {"tags", "<b>bold</b> <i>italic</i> <color=#FF8000>orange</color> <size=150%>big</size> <size=+2>b</size>"},
        {"link", "Read <link=\"help\">the <b>help</b> page</link> or <link=faq>the questions</link>."},
        {"noparse", "<noparse><b>shown as written</b></noparse>"},
        {"unbalanced", "<b>open <i>never closed</b> closed</i></color> <unknown> <size=abc>x</size>"},
        {"cjk", "港の地区は、フェリーが時間通りに運行すると成長します。「公園」と区画。"},
        {"lines", "one\ntwo\r\nthree\t\ttabs\n\n"},
    };
    for (const auto& seed : seeds) {
        folder.Write(seed[0], seed[1]);
    }
}

} // namespace

// Returns 2 for wrong usage, 1 when a seed could not be made or written, and 0 on success. The
// first failure ends the run, and seeds written before it stay in the corpus folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // Keeps the engine's log output off stderr, where this program prints its own error message.
    Engine::Debug::SetEchoToStderr(false);
    try {
        // The process id in the name keeps two runs at the same time from sharing a scratch
        // folder. Only the preferences seeds use it.
        const fs::path scratch = fs::temp_directory_path() / ("kavi7-seeds-" + std::to_string(::getpid()));
        fs::create_directories(scratch);
        // Both image targets get the same PNG and JPEG files; the GIF and BMP headers below go to
        // the header reader alone.
        for (const char* target : {"ImageDecodeFuzz", "ImageHeaderReaderFuzz"}) {
            const SeedFolder folder(root, target);
            WritePngSeeds(folder);
            WriteJpegSeeds(folder);
        }
        WriteHeaderSeeds(SeedFolder(root, "ImageHeaderReaderFuzz"));
        WriteValueSeeds(SeedFolder(root, "ValueCodecFuzz"));
        WriteValueSeeds(SeedFolder(root, "FileStoreLoadFuzz"));
        WriteCitySeeds(SeedFolder(root, "CitySaveFuzz"));
        WritePrefsSeeds(SeedFolder(root, "PlayerPrefsFuzz"), scratch);
        WriteXmlSeeds(SeedFolder(root, "XmlRecordFuzz"));
        WriteVersionSeeds(SeedFolder(root, "VersionConditionFuzz"));
        WriteStringTableSeeds(SeedFolder(root, "StringTableFuzz"));
        WriteRichTextSeeds(SeedFolder(root, "RichTextFuzz"));
        fs::remove_all(scratch);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FuzzSeedWriter: %s\n", error.what());
        return 1;
    }
    return 0;
}
