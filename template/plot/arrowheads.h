// The arrowheads of vectors and line plots: their shape, the direction of a vector's arrows
// and the ends of a line that carry them. The rows are written over a procedure's generated
// names of the statement that has the option (`Vector` for the shape and the direction,
// `Series` for the ends); each procedure writes them at the place its own order gives them.
#pragma once

#include "template/plot/option_rows.h"

template <class Vector>
inline constexpr EnumWord tpl_arrowhead_shape_words[] = {{Vector::code::arrowheadshape_open, "open"},
                                                         {Vector::code::arrowheadshape_closed, "closed"},
                                                         {Vector::code::arrowheadshape_filled, "filled"},
                                                         {Vector::code::arrowheadshape_barbed, "barbed"}};
template <class Vector>
inline constexpr EnumWordRow tpl_arrowhead_shape_row{Vector::slot::arrowheadshape, "ArrowheadShape",
                                                     tpl_arrowhead_shape_words<Vector>};

template <class Vector>
inline constexpr EnumWord tpl_arrow_direction_words[] = {{Vector::code::arrowdirection_in, "in"},
                                                         {Vector::code::arrowdirection_out, "out"},
                                                         {Vector::code::arrowdirection_both, "both"}};
template <class Vector>
inline constexpr EnumWordRow tpl_arrow_direction_row{Vector::slot::arrowdirection, "ArrowDirection",
                                                     tpl_arrow_direction_words<Vector>, "none"};

template <class Series>
inline constexpr EnumWord tpl_arrowhead_position_words[] = {{Series::code::arrowheadpos_start, "start"},
                                                            {Series::code::arrowheadpos_end, "end"},
                                                            {Series::code::arrowheadpos_both, "both"}};
template <class Series>
inline constexpr EnumWordRow tpl_arrowhead_position_row{Series::slot::arrowheadpos, "ArrowHeadPosition",
                                                        tpl_arrowhead_position_words<Series>, "none"};
