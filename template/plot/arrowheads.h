// The arrowheads of vectors and line plots: their shape, the direction of a vector's arrows
// and the ends of a line that carry them. The rows are written over a procedure's generated
// names of the statement that has the option (`Vector` for the shape and the direction,
// `Series` for the ends); each procedure writes them at the place its own order gives them.
#pragma once

#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

template <class Vector>
inline constexpr EnumWordRow tpl_arrowhead_shape_row =
    keyword_row<typename Vector::keyword::arrowheadshape, WordCase::lower>("ArrowheadShape");
template <class Vector>
inline constexpr EnumWordRow tpl_arrow_direction_row =
    keyword_row<typename Vector::keyword::arrowdirection, WordCase::lower>("ArrowDirection", "none");
template <class Series>
inline constexpr EnumWordRow tpl_arrowhead_position_row =
    keyword_row<typename Series::keyword::arrowheadpos, WordCase::lower>("ArrowHeadPosition", "none");
