// The record files (placeholder).
#include "data/records.h"

RecordFile NamesFile;
RecordFile CoordsFile;
int32_t NameCount = 0;
int32_t CoordCount = 0;
NameRecord CurrentNameRecord;
CoordRecord CurrentCoordRecord;

void encodeNameRecord(const NameRecord&, uint8_t*) {}
NameRecord decodeNameRecord(const uint8_t*) { return {}; }
void encodeCoordRecord(const CoordRecord&, uint8_t*) {}
CoordRecord decodeCoordRecord(const uint8_t*) { return {}; }
void scrambleNameBytes(uint8_t*) {}
void scrambleCoordBytes(uint8_t*) {}
void openNamesFile(const std::string&) {}
void openCoordsFile(const std::string&) {}
void closeDataFiles() {}
void seekNameRecord(uint16_t) {}
void seekCoordRecord(uint16_t) {}
void readNameRecord() {}
void readCoordRecord() {}
