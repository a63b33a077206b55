// A layered layout in linear time and space, for automata too large for dot:
// stars in rows by their distance from the initial stars, each row ordered
// by the average place of its neighbours in the rows above, then below,
// stars placed as near their neighbours as their rooms allow; every
// transition bends once on a line between two rows, its label to the right
// of the bend. Rows hold stars with their names, texts and loops; the lines
// between them hold labels only, so nothing overlaps by construction.
#include <algorithm>
#include <numeric>

#include "layout/layout_parts.h"

namespace zlayout {

namespace {

// A line of labels between two rows, and the room above and below the
// lines of one gap.
const double line_height = 0.85;
const double gap_padding = 0.3;
// Room kept left of a bend on its line, and between the bend and its label.
const double bend_room = 0.2;
const double bend_label_gap = 0.15;
// How far a bend may move right of where its transition would cross the
// line before the next line is tried.
const double max_shift = 1.5;
// Ordering sweeps (down, up, ...) and placing passes.
const int sweeps = 8;

// One transition from a star of the component (local indexes, target -1
// for none), with the gap it bends in: gap g lies above row g.
struct bend_entry {
  int transition, source, target, gap;
  size_t label_characters;
  double label_width;  // of the label's room, in units; 0 without label text
  double wanted;       // where it would cross its gap
  double x;            // the bend
  int line;
};

// Places a row's stars, in order, as near their wanted places as the rooms
// allow (least squares under the minimal distances, by pooling adjacent
// violators).
void place_row(const std::vector<int> &row, const std::vector<star_room> &rooms,
               const std::vector<double> &wanted, std::vector<double> &x) {
  const size_t m = row.size();
  std::vector<double> offset(m, 0);
  for (size_t i = 1; i < m; ++i)
    offset[i] = offset[i - 1] + rooms[row[i - 1]].right + star_gap + rooms[row[i]].left;
  struct pool {
    double sum;
    size_t count;
  };
  std::vector<pool> pools;
  for (size_t i = 0; i < m; ++i) {
    pools.push_back({wanted[row[i]] - offset[i], 1});
    while (pools.size() > 1) {
      const pool &b = pools.back(), &a = pools[pools.size() - 2];
      if (a.sum * static_cast<double>(b.count) <= b.sum * static_cast<double>(a.count)) break;
      const pool merged{a.sum + b.sum, a.count + b.count};
      pools.pop_back();
      pools.back() = merged;
    }
  }
  size_t i = 0;
  for (const pool &p : pools)
    for (size_t k = 0; k < p.count; ++k, ++i)
      x[row[i]] = p.sum / static_cast<double>(p.count) + offset[i];
}

}  // namespace

void lay_out_layered(const znt_tpen_fichier &chart, const component &c, znt_layout &layout,
                     extent_box &extent) {
  const znt_tpen_etat *states = chart.ma_table_etats();
  const int n = static_cast<int>(c.stars.size());
  std::vector<int> local(chart.nbr_etats(), -1);
  for (int k = 0; k < n; ++k) local[c.stars[k]] = k;
  const attached_transitions attached = attached_to_stars(chart, c);
  std::vector<star_room> rooms;
  for (int s : c.stars)
    rooms.push_back(room_of(chart, states[s], attached.loops[s], attached.initials[s]));

  std::vector<bend_entry> bends;
  std::vector<std::vector<int>> next(n), near(n);
  for (int i : c.transitions) {
    const znt_transition_ends e = transition_ends(chart, chart.ma_table_transitions()[i]);
    if (attached_to_star(e)) continue;  // placed with its star
    const int s = local[e.source - states];
    const int t = e.target ? local[e.target - states] : -1;
    const size_t characters = label_characters(chart, chart.ma_table_transitions()[i]);
    const znt_box room = label_room_at(0, 0, characters);
    bends.push_back({i, s, t, 0, characters, characters ? room.x1 - room.x0 : 0, 0, 0, 0});
    if (s >= 0 && t >= 0) {
      next[s].push_back(t);
      near[s].push_back(t);
      near[t].push_back(s);
    }
  }

  // Rows: breadth first from the initial stars, then from each star not yet
  // reached, in ident order.
  std::vector<int> rank(n, -1), order;
  order.reserve(n);
  size_t head = 0;
  auto reach = [&]() {
    for (; head < order.size(); ++head)
      for (int w : next[order[head]])
        if (rank[w] < 0) {
          rank[w] = rank[order[head]] + 1;
          order.push_back(w);
        }
  };
  for (int v = 0; v < n; ++v)
    if (!rooms[v].initials.empty()) {
      rank[v] = 0;
      order.push_back(v);
    }
  reach();
  for (int v = 0; v < n; ++v)
    if (rank[v] < 0) {
      rank[v] = 0;
      order.push_back(v);
      reach();
    }
  const int rows_count = 1 + *std::max_element(rank.begin(), rank.end());
  std::vector<std::vector<int>> rows(rows_count);
  std::vector<int> pos(n);
  for (int v : order) {
    pos[v] = static_cast<int>(rows[rank[v]].size());
    rows[rank[v]].push_back(v);
  }

  // Each row ordered by the average place, as a fraction of its row, of its
  // neighbours in the rows before it in the sweep's direction.
  auto neighbours_before = [&](int v, int w, bool down) {
    return down ? rank[w] < rank[v] : rank[w] > rank[v];
  };
  std::vector<double> key(n);
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    const bool down = sweep % 2 == 0;
    for (int k = 0; k < rows_count; ++k) {
      std::vector<int> &row = rows[down ? k : rows_count - 1 - k];
      for (int v : row) {
        double sum = 0;
        int count = 0;
        for (int w : near[v])
          if (neighbours_before(v, w, down)) {
            sum += (pos[w] + 0.5) / static_cast<double>(rows[rank[w]].size());
            ++count;
          }
        key[v] = count ? sum / count : (pos[v] + 0.5) / static_cast<double>(row.size());
      }
      std::sort(row.begin(), row.end(), [&](int a, int b) {
        return key[a] != key[b] ? key[a] < key[b] : pos[a] < pos[b];
      });
      for (size_t i = 0; i < row.size(); ++i) pos[row[i]] = static_cast<int>(i);
    }
  }

  // Places along the rows: each row centred, then drawn towards the average
  // place of its neighbours before it, down and up.
  std::vector<double> x(n, 0), wanted(n, 0);
  for (const std::vector<int> &row : rows) {
    place_row(row, rooms, wanted, x);
    const double middle = (x[row.front()] - rooms[row.front()].left +
                           x[row.back()] + rooms[row.back()].right) / 2;
    for (int v : row) x[v] -= middle;
  }
  for (int pass = 0; pass < sweeps; ++pass) {
    const bool down = pass % 2 == 0;
    for (int k = 0; k < rows_count; ++k) {
      const std::vector<int> &row = rows[down ? k : rows_count - 1 - k];
      for (int v : row) {
        double sum = 0;
        int count = 0;
        for (int w : near[v])
          if (neighbours_before(v, w, down)) {
            sum += x[w];
            ++count;
          }
        wanted[v] = count ? sum / count : x[v];
      }
      place_row(row, rooms, wanted, x);
    }
  }

  // Heights: each row as high as its tallest room; gap g above row g is
  // as high as its lines of labels, or a plain gap between rows.
  std::vector<double> up(rows_count, 0), down(rows_count, 0);
  for (int v = 0; v < n; ++v) {
    up[rank[v]] = std::max(up[rank[v]], rooms[v].up);
    down[rank[v]] = std::max(down[rank[v]], rooms[v].down);
  }
  std::vector<double> row_y(rows_count), gap_top(rows_count + 1);
  auto set_heights = [&](const std::vector<int> &lines) {
    double y = 0;
    for (int g = 0; g <= rows_count; ++g) {
      gap_top[g] = y;
      if (lines[g] > 0)
        y += 2 * gap_padding + lines[g] * line_height;
      else if (g > 0 && g < rows_count)
        y += star_gap;
      if (g == rows_count) break;
      row_y[g] = y + up[g];
      y = row_y[g] + down[g];
    }
  };
  auto line_y = [&](int gap, int line) {
    return gap_top[gap] + gap_padding + (line + 0.5) * line_height;
  };

  // A transition bends in the gap below its source when it goes down, else
  // in the gap above it.
  std::vector<std::vector<int>> in_gap(rows_count + 1);
  std::vector<int> lines(rows_count + 1, 0);
  for (size_t i = 0; i < bends.size(); ++i) {
    bend_entry &b = bends[i];
    if (b.target < 0 || rank[b.target] > rank[b.source])
      b.gap = rank[b.source] + 1;
    else
      b.gap = rank[b.source];
    in_gap[b.gap].push_back(static_cast<int>(i));
    lines[b.gap] = 1;
  }
  // Where each transition would cross the first line of its gap: a final
  // one leaves its source straight down, one within a row bends over its
  // middle.
  set_heights(lines);
  for (bend_entry &b : bends) {
    if (b.target < 0) {
      b.wanted = x[b.source];
    } else {
      const double ys = row_y[rank[b.source]], yt = row_y[rank[b.target]];
      const double xs = x[b.source], xt = x[b.target];
      b.wanted = ys == yt ? (xs + xt) / 2 : xs + (line_y(b.gap, 0) - ys) / (yt - ys) * (xt - xs);
    }
  }
  // Bends and labels on the lines of each gap, left to right: each on the
  // first line where it fits near where it is wanted.
  auto room_right = [](const bend_entry &b) {
    return b.label_width > 0 ? bend_label_gap + b.label_width + 2 * label_padding : bend_room;
  };
  for (int g = 0; g <= rows_count; ++g) {
    std::vector<int> &here = in_gap[g];
    std::sort(here.begin(), here.end(), [&](int a, int b) {
      return bends[a].wanted != bends[b].wanted ? bends[a].wanted < bends[b].wanted : a < b;
    });
    std::vector<double> line_end;
    for (int i : here) {
      bend_entry &b = bends[i];
      b.line = -1;
      for (size_t l = 0; l < line_end.size() && b.line < 0; ++l) {
        const double at = std::max(b.wanted, line_end[l] + label_padding + bend_room);
        if (at - b.wanted <= max_shift) {
          b.line = static_cast<int>(l);
          b.x = at;
        }
      }
      if (b.line < 0) {
        b.line = static_cast<int>(line_end.size());
        b.x = b.wanted;
        line_end.push_back(0);
      }
      line_end[b.line] = b.x + room_right(b);
    }
    lines[g] = static_cast<int>(line_end.size());
  }
  set_heights(lines);

  for (int v = 0; v < n; ++v) {
    const int s = c.stars[v];
    layout.stars[s] = {x[v], row_y[rank[v]]};
    place_attached(chart, states[s], rooms[v], x[v], row_y[rank[v]], layout);
    add_star(chart, rooms[v], x[v], row_y[rank[v]], layout, extent);
  }
  // The bend is the end of a final transition.
  for (const bend_entry &b : bends) {
    znt_layout::transition_shape &shape = layout.transitions[b.transition];
    const double y = line_y(b.gap, b.line);
    shape.points = {b.x, y};
    const znt_vertex at =
        b.label_width > 0 ? label_position_centred_on(
                                b.x + bend_label_gap + label_padding + b.label_width / 2, y,
                                b.label_characters)
                          : znt_vertex{b.x, y - 0.5};
    shape.label_x = at.x;
    shape.label_y = at.y;
    add_transition(chart, b.transition, layout, extent);
  }
  enter_beside_names(chart, c, layout);  // within the rooms, inside the extent
}

}  // namespace zlayout
