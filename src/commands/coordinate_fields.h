// The coordinate fields of the main form (24..40), written from D/M/S values.
#pragma once

#include <cstdint>

// Numbers are padded on the left only, so that they read back as the same
// numbers when the map takes its centre from those fields.
void showCoordinates(char latSign, uint8_t latDeg, uint8_t latMin, uint8_t latSec, char lonSign,
                     uint8_t lonDeg, uint8_t lonMin, uint8_t lonSec);
