// One writer per drawing instruction of an annotation row: each turns the row into its
// template drawing statement. A writer returns Status() when it wrote its statement (or its
// part of one) and Status::user_error() when it wrote nothing; it checks every value before
// writing it, leaves out a refused option and drops the row when a position or a required
// column is refused or missing, after its message. Append failures stay in the TemplateOut.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/status.h"
#include "template/components/annotation_columns.h"

class TemplateOut;

// TEXT: "DrawText", the text attributes and the label pieces go to `out`; the options part
// and the closing ";" go to `options`, to follow the last piece of the text run.
host::Status anno_write_draw_text(const AnnoRow& row, const TextContext* context, TemplateOut& out,
                                  TemplateOut& options);
// TEXTCONT: one more label piece, with its own text attributes, of the open "DrawText".
host::Status anno_write_text_continuation(const AnnoRow& row, const TextContext* context, TemplateOut& out);

host::Status anno_write_draw_line(const AnnoRow& row, TemplateOut& out);
host::Status anno_write_draw_arrow(const AnnoRow& row, TemplateOut& out);
host::Status anno_write_draw_rectangle(const AnnoRow& row, TemplateOut& out);
host::Status anno_write_draw_oval(const AnnoRow& row, TemplateOut& out);
// POLYGON and POLYLINE open the block that the POLYCONT vertices fill.
host::Status anno_write_begin_polygon(const AnnoRow& row, TemplateOut& out);
host::Status anno_write_begin_polyline(const AnnoRow& row, TemplateOut& out);
// POLYCONT: one vertex.
host::Status anno_write_draw_vertex(const AnnoRow& row, TemplateOut& out);
host::Status anno_write_draw_image(const AnnoRow& row, TemplateOut& out);
