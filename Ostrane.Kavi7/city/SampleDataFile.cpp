/*
 * Binds the sample records to their XML element names and tidies the ratios after reading. Each
 * Describe covers one level, the file holding records and a record holding ratios and a colour.
 * The file's AfterRead hook then runs Reduce on every record, so callers get ratios in lowest
 * terms.
 */
#include "Ostrane.Kavi7/city/SampleDataFile.h"

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::City {

void SampleRatio::Describe(Engine::XmlSchema<SampleRatio>& schema) {
    schema.Root("AspectRatio");
    schema.Element("width", &SampleRatio::width);
    schema.Element("height", &SampleRatio::height);
}

void SampleColour::Describe(Engine::XmlSchema<SampleColour>& schema) {
    schema.Root("Colour");
    schema.Element("r", &SampleColour::r);
    schema.Element("g", &SampleColour::g);
    schema.Element("b", &SampleColour::b);
    schema.Element("a", &SampleColour::a);
}

// Each ratio passes through the core AspectRatio type and is written back in place, so 1920 by
// 1080 becomes 16 by 9.
void SampleDataRecord::Reduce() {
    for (SampleRatio& ratio : ratios) {
        Ostran::Core::AspectRatio reduced{ratio.width, ratio.height};
        reduced.Reduce();
        ratio = {reduced.width, reduced.height};
    }
}

void SampleDataRecord::Describe(Engine::XmlSchema<SampleDataRecord>& schema) {
    schema.Root("SampleDataRecord");
    schema.Element("name", &SampleDataRecord::name);
    schema.List("ratios", "AspectRatio", &SampleDataRecord::ratios);
    schema.Element("colour", &SampleDataRecord::colour);
    schema.Element("firstValue", &SampleDataRecord::firstValue);
    schema.Element("secondValue", &SampleDataRecord::secondValue);
}

void SampleDataFile::Describe(Engine::XmlSchema<SampleDataFile>& schema) {
    schema.Root("SampleDataFile");
    schema.Element("value", &SampleDataFile::value);
    schema.Element("flag", &SampleDataFile::flag);
    schema.List("records", "SampleDataRecord", &SampleDataFile::records);
    schema.AfterRead([](SampleDataFile& file) {
        for (SampleDataRecord& record : file.records) {
            try {
                record.Reduce();
            } catch (const Engine::DivideByZeroException&) {
                // The divide error alone does not tell which record failed, so it is rethrown with
                // the record's name. The first such record ends the loop, and later ones stay
                // unreduced.
                throw Engine::FormatException("The sample record '" + record.name +
                                              "' has the aspect ratio 0:0, which has no reduced form.");
            }
        }
    });
}

} // namespace Ostrane::Kavi7::City
