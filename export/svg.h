// Helpers of the SVG export.
#pragma once

#include <vector>

#include "model/znt_norm.h"

// Sets u to the unit vector from vertex i to vertex j and returns true; returns
// false and leaves u unchanged when the two vertices are closer than 0.0001.
bool unit_vector(const std::vector<znt_vertex> &vertices, int i, int j, znt_vertex &u);

// Text made safe for XML character data and double-quoted attribute values:
// "&", "<", ">" and '"' become entities; bytes that are not UTF-8 are read as
// Latin-1 and re-encoded; control characters XML forbids become U+FFFD.
String xml_escape(const String &text);
