// Vertex-descriptor modes: the fixed sets of attributes a draw sends, so
// that per-draw set-up is one table lookup. Position is always present;
// "direct" attributes travel with each vertex, "index" ones as 16-bit
// indices.
//
// Main thread only.
#pragma once

// Position, normal, colour 0, texture coordinate 0 (and 1, 2 in mode 7).
enum QE_VertexDescriptorMode {
    QE_VDMODE_POS_CLR_TEX = 0,       // direct, -, direct, direct
    QE_VDMODE_POS_CLR = 1,           // direct, -, direct, -
    QE_VDMODE_POS_TEX = 2,           // direct, -, -, direct
    QE_VDMODE_INDEXED = 3,           // index, direct, index, index
    QE_VDMODE_POS_NRM_ICLR_ITEX = 4, // direct, direct, index, index
    QE_VDMODE_POS_NRM_CLR_TEX = 5,   // all direct
    QE_VDMODE_POS_ICLR_ITEX = 6,     // direct, -, index, index
    QE_VDMODE_POS_CLR_TEX3 = 7,      // direct, -, direct, direct; tex 1, 2 direct
    QE_VDMODE_OUTLINE = 8,           // direct, -, index, index
    QE_VDMODE_COUNT = 9,
};

// Loads the descriptor of a mode; nothing when the mode is the last one
// set. Modes outside 0 to 8 are ignored.
void QE_SetVDMode(QE_VertexDescriptorMode mode);
// The last mode set, -1 before the first.
int QE_GetVDMode();
// Forgets the last mode (the next QE_SetVDMode loads its descriptor):
// for code that set the descriptor directly and after a graphics restart.
void QE_InvalidateVDMode();
