#pragma once

#include "model/workflow_color.h"
#include "vistrel/kz_color.h"

// A workflow's colour as the interface kit draws it, and back; every component kept.
//   kitColorOf({.red = 1, .green = 2, .blue = 3, .alpha = 4}) == vistrel::KZColor(1, 2, 3, 4)
[[nodiscard]] vistrel::KZColor kitColorOf(const WorkflowColor& color);
//   workflowColorOf(vistrel::KZColor(1, 2, 3, 4)) == {.red = 1, .green = 2, .blue = 3, .alpha = 4}
[[nodiscard]] WorkflowColor workflowColorOf(const vistrel::KZColor& color);
