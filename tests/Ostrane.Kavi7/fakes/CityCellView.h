/*
 * Writes a grid's cells, with the object trees standing on them, as plain strings. DescribeCells
 * walks the grid and hands each cell's variant to DescribeObjects, which recurses through the
 * child transforms and formats vectors with PoseText. Nothing is kept between calls, so a view
 * shows the live objects at the moment of the call and has to be taken again after a change.
 */
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Fakes {

// Fixed at four decimals, so 0.25 reads 0.2500 and smaller differences vanish. A tiny negative
// value still reads -0.0000, which differs as text from 0.0000.
inline std::string PoseText(Engine::Vector3 v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.4f, %.4f, %.4f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buffer;
}

// An object tree as anything outside could read it: names, flags, poses, component counts, tweens and
// the markers' states.
inline void DescribeObjects(Engine::GameObject& object, std::ostringstream& out) {
    const Engine::Transform& at = object.transform();
    out << " [" << object.name() << " self " << object.activeSelf() << " shown " << object.activeInHierarchy() << " at "
        << PoseText(at.localPosition()) << " turned " << PoseText(at.localEulerAngles()) << " scale "
        << PoseText(at.localScale()) << " components " << object.componentCount() << " tweening "
        << Engine::TweenManager::IsTweening(&at);
    if (const auto* marker = object.GetComponent<City::CellMarker>()) {
        out << " marker " << marker->taken() << marker->valid();
    }
    // Children are written before the closing bracket, so the nesting of brackets mirrors the tree
    // and a change in sibling order changes the text.
    for (std::size_t i = 0; i < at.childCount(); ++i) {
        DescribeObjects(at.GetChild(i).gameObject(), out);
    }
    out << "]";
}

// Every cell of the grid as shown, column by column: its variant with all of its objects, its level,
// sets, influences and paint.
inline std::vector<std::string> DescribeCells(City::WorldGrid& grid) {
    std::vector<std::string> view;
    const Engine::Vector2Int size = grid.cellGrid().Size();
    // Cell (i, j) lands at index i * size.y + j: on an 8 by 8 grid, cell (2, 3) is entry 19.
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            City::GridCell& cell = *grid.cellGrid().Get(i, j);
            std::ostringstream out;
            out << "(" << i << ", " << j << ") " << cell.variantId() << " level " << cell.value() << " saturated "
                << grid.IsSaturated(cell) << " filled " << grid.IsFilled(cell) << " influences";
            for (const auto& [source, influence] : cell.influences()) {
                out << " " << influence.key << "=" << influence.weight;
            }
            // Only the number of kept positions is written, so a position that moves does not show
            // here.
            out << " kept " << cell.data().positions.size() << " variant";
            if (Engine::GameObject* shown = cell.variantInstance()) {
                DescribeObjects(*shown, out);
            }
            view.push_back(out.str());
        }
    }
    return view;
}

} // namespace Ostrane::Kavi7::Fakes
