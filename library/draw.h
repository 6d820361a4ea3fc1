// Clipped drawing primitives in the logical 640 x 400 space, relative to the
// graphics window: complete in hi-res, half resolution in MCGA, nothing in
// low-res.
#pragma once

#include "kalv/types.h"

extern SLONG GraphicsWindowLeft, GraphicsWindowTop, GraphicsWindowWidth, GraphicsWindowHeight;

void SetGraphicsWindow(SLONG left, SLONG top, SLONG width, SLONG height);
void DrawPixel(SLONG x, SLONG y, SLONG colour);
void DrawVLine(SLONG y1, SLONG y2, SLONG x, SLONG colour);
void DrawVLinePanel(SLONG y1, SLONG y2, SLONG x, SLONG colour);
void DrawHLine(SLONG x1, SLONG x2, SLONG y, SLONG colour);
void DrawHLinePanel(SLONG x1, SLONG x2, SLONG y, SLONG colour);
void DrawBox(SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour);
void DrawBoxPanel(SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour);
void DrawLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG colour);
void DrawCircle(SLONG cx, SLONG cy, SLONG r, SLONG colour);
void DrawDisc(SLONG x, SLONG y, SLONG size, SLONG colour);
