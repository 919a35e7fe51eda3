#pragma once

#include <string>
#include <vector>

#include "Ostran.Core/records/AspectRatio.h"
#include "engine/io/XmlSchema.h"

namespace Ostrane::Kavi7::City {

// The records of the sample data file the content setup writes to show the XML form of each kind of
// field (whole numbers, flags, lists of nested records, colours). The game never reads it.
struct SampleRatio {
    int width = 1;
    int height = 1;

    static void Describe(Engine::XmlSchema<SampleRatio>& schema);
};

struct SampleColour {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;

    static void Describe(Engine::XmlSchema<SampleColour>& schema);
};

struct SampleDataRecord {
    std::string name;
    std::vector<SampleRatio> ratios;
    SampleColour colour;
    int firstValue = 0;
    int secondValue = 0;

    // Every ratio divided by its greatest common divisor (an error line for each one that was not).
    void Reduce();
    static void Describe(Engine::XmlSchema<SampleDataRecord>& schema);
};

struct SampleDataFile {
    static constexpr const char* FolderName = "SampleData";
    static constexpr const char* FileName = "SampleData.xml";
    static constexpr const char* RecordName = "Sample";

    int value = -1;
    bool flag = true;
    std::vector<SampleDataRecord> records;

    // Reading reduces every record's ratios once the whole file is read.
    static void Describe(Engine::XmlSchema<SampleDataFile>& schema);
};

} // namespace Ostrane::Kavi7::City
