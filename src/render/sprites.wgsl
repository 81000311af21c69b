// The sprite shader: every sprite of the picture is one instanced quad, and the
// fragment stage decides from the sprite's kind what that quad shows.
//
// Colours stay in the display's own encoded values from producer to screen and
// are blended as they are, the way the game draws its board, so a dot's glow
// adds up here exactly as it does there. The fragment stage returns
// premultiplied colour for a source-over blend with factors (1, 1 - alpha).
//
// All arithmetic is 32-bit. The piece bodies take 2 pi as 6.2831 and pi as
// 3.1416, the moon takes 2 pi as 6.2831853: the short values are part of the
// bodies' look, so they stay as the game wrote them. The Hermite step is our
// own `ss`, never the built-in smoothstep, because the bodies and the moon
// pass reversed edges, which the built-in leaves undefined on some platforms.

// Mirrors the C++ `Globals`: the target's size in pixels, then padding.
struct Globals {
    screen: vec2<f32>,
    pad: vec2<f32>,
}

@group(0) @binding(0) var<uniform> globals: Globals;

// What this pipeline draws. The renderer builds one pipeline per kind from
// this one module and draws each run of sprites of one kind with its own: the
// compiler then drops every other kind's code, and a software rasteriser no
// longer pays for branches a pixel never takes. The renderer reads the kind
// from `kind.x`, rounded as a whole number; kinds it does not know come here
// as 4 (plain). The bodies' looks share one pipeline: a pipeline per look
// would save a few per cent of a body's pixels and cost far more to build,
// the orb's above all. With -1 the pipeline is the general one, which reads
// each sprite's kind itself: one build instead of many, for a first frame.
override sprite_kind: i32;

// Mirrors the C++ `Sprite` field for field (locations 0 to 4 of the instance
// buffer), after the corner has turned it into a pixel of the quad. The
// per-sprite fields are the same at every vertex, so "either" vertex may
// provide them; plain `flat` would ask for the first one, which the
// compatibility feature level refuses.
struct VertexOut {
    @builtin(position) position: vec4<f32>,
    // Pixel position inside the quad, relative to the sprite's centre, y down.
    @location(0) local: vec2<f32>,
    // Pixel position on the target.
    @location(1) world: vec2<f32>,
    @location(2) @interpolate(flat, either) color: vec4<f32>,
    @location(3) @interpolate(flat, either) params: vec4<f32>,
    @location(4) @interpolate(flat, either) kind: vec4<f32>,
    @location(5) @interpolate(flat, either) half: vec2<f32>,
    // A halo's reach (see halo_reach), then its centre on the target; zero
    // for every other kind.
    @location(6) @interpolate(flat, either) halo: vec4<f32>,
}

// A point on the target in pixels, y down, in clip space.
fn clip_position(world: vec2<f32>) -> vec4<f32> {
    return vec4<f32>(world.x / globals.screen.x * 2.0 - 1.0, 1.0 - world.y / globals.screen.y * 2.0, 0.0, 1.0);
}

@vertex
fn vs(@builtin(vertex_index) index: u32,
      @location(0) center: vec2<f32>,
      @location(1) half: vec2<f32>,
      @location(2) color: vec4<f32>,
      @location(3) params: vec4<f32>,
      @location(4) kind: vec4<f32>) -> VertexOut {
    // Two triangles, no index buffer: the corner comes from the vertex index.
    var corners = array<vec2<f32>, 6>(
        vec2<f32>(-1.0, -1.0), vec2<f32>(1.0, -1.0), vec2<f32>(-1.0, 1.0),
        vec2<f32>(-1.0, 1.0), vec2<f32>(1.0, -1.0), vec2<f32>(1.0, 1.0));
    // A halo's quad shrinks to the square its light can reach: the pixels
    // it leaves would only have had nothing added.
    var reach = vec2<f32>(0.0, 0.0);
    var drawn = half;
    if (select(sprite_kind, i32(kind.x + 0.5), sprite_kind < 0) == 1) {
        reach = halo_reach(color, params, max(half.x, half.y));
        drawn = clamp(vec2<f32>(reach.x, reach.x), vec2<f32>(0.0, 0.0), half);
    }
    let local = corners[index] * drawn;
    let world = center + local;
    var out: VertexOut;
    // Clip w stays 1, so `local` and `world` interpolate linearly and arrive at
    // each fragment as the position of that pixel's centre.
    out.position = clip_position(world);
    out.local = local;
    out.world = world;
    out.color = color;
    out.params = params;
    out.kind = kind;
    out.half = half;
    out.halo = vec4<f32>(reach, center);
    return out;
}

// Error function as the classic rational approximation with four
// coefficients: off by at most 5e-4, far below a step of eight bits, and
// cheap enough to run four times per halo pixel.
fn erf(x: f32) -> f32 {
    let a = abs(x);
    let d = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    let d2 = d * d;
    return sign(x) * (1.0 - 1.0 / (d2 * d2));
}

// Signed distance from p to a square of half side h with corners rounded to
// radius r; negative inside.
fn rounded(p: vec2<f32>, h: f32, r: f32) -> f32 {
    let q = abs(p) - vec2<f32>(h - r, h - r);
    return length(max(q, vec2<f32>(0.0, 0.0))) + min(max(q.x, q.y), 0.0) - r;
}

// Hermite step from a to b. Unlike the built-in it is defined for a > b, where
// it falls: 1 at or below b, 0 at or above a.
fn ss(a: f32, b: f32, x: f32) -> f32 {
    let t = clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The blur of a box along one axis: how much of a halo's light reaches
// offset x from its centre, 1 at most, for a square of half side h blurred by
// a Gaussian of deviation 1 / (r * sqrt 2). The blur of a box is a difference
// of two erfs, so no sampling is needed.
fn halo_profile(x: f32, h: f32, r: f32) -> f32 {
    return 0.5 * (erf((x + h) * r) - erf((x - h) * r));
}

// The r of halo_profile for a halo's params: one division per pixel, not four.
fn halo_scale(params: vec4<f32>) -> f32 {
    return 1.0 / (params.y * 1.41421356);
}

// A halo's premultiplied light at `local`: a square of half side params.x
// blurred by a Gaussian of deviation params.y, the profile across x times the
// profile across y.
fn halo_light(local: vec2<f32>, color: vec4<f32>, params: vec4<f32>) -> vec3<f32> {
    let h = params.x;
    let r = halo_scale(params);
    let alpha = color.a * (halo_profile(local.x, h, r) * halo_profile(local.y, h, r));
    return color.rgb * alpha;
}

// How far from the centre the profile stays at or above `level`, looking no
// further than `most`: -1 when it is below that level even at the centre
// (where it is `peak`), beyond `most` when it is not below it there. The
// profile falls with the distance, so halving an interval twelve times pins
// the edge to a hundredth of a pixel; half a pixel more keeps the pixels on
// the edge.
fn profile_reach(level: f32, peak: f32, h: f32, r: f32, most: f32) -> f32 {
    if (peak < level) { return -1.0; }
    if (halo_profile(most, h, r) >= level) { return most + 1.0; }
    var lit = 0.0;
    var dark = most;
    for (var i = 0; i < 12; i++) {
        let middle = 0.5 * (lit + dark);
        if (halo_profile(middle, h, r) >= level) { lit = middle; } else { dark = middle; }
    }
    return dark + 0.5;
}

// Where a halo can still add a level to a pixel. The blend rounds each
// halo's light to the nearest 1/255, ties to even, so light of at most half a
// step adds nothing, and a pixel where every channel stays that dim may skip
// the halo's shading with the picture unchanged. That edge is a closed curve
// around the centre, inside the octagon |x|, |y| <= reach.x and
// |x| + |y| <= reach.y: the first where the profile across one axis times its
// peak across the other falls to the level, the second where the two
// profiles, equal on the diagonal, multiply to it (the curve is convex, the
// blur of a box being log-concave). A board's halo quad covers 1.4 to 3 times
// that octagon's pixels, and every halo pixel costs four erfs.
fn halo_reach(color: vec4<f32>, params: vec4<f32>, most: f32) -> vec2<f32> {
    let h = params.x;
    let r = halo_scale(params);
    let strongest = max(max(color.r * color.a, color.g * color.a), color.b * color.a);
    if (strongest <= 0.0) { return vec2<f32>(-1.0, -1.0); }
    let level = 0.5 / 255.0 / strongest;
    let peak = halo_profile(0.0, h, r);
    return vec2<f32>(profile_reach(level / peak, peak, h, r, most),
                     2.0 * profile_reach(sqrt(level), peak, h, r, most));
}

@fragment
fn fs(in: VertexOut) -> @location(0) vec4<f32> {
    // Producers write whole numbers into a float; round rather than trust them.
    let kind = select(sprite_kind, i32(in.kind.x + 0.5), sprite_kind < 0);
    var rgb = in.color.rgb;
    var alpha = in.color.a;
    switch kind {
        // Backdrop: the scene's colour, fading evenly to nothing at params.x.
        case 0: {
            alpha *= clamp(1.0 - length(in.local) / in.params.x, 0.0, 1.0);
        }
        // Halo: zero opacity out, so the light adds to what is behind and
        // covers none of it.
        // The offset comes from the pixel's own position rather than through
        // the quad, so that the light does not depend on how far the quad
        // reaches. A software rasteriser skips the branch for a group of
        // pixels all outside the reach's octagon.
        case 1: {
            let local = in.position.xy - in.halo.zw;
            let off = abs(local);
            var light = vec3<f32>(0.0, 0.0, 0.0);
            if (max(off.x, off.y) <= in.halo.x && off.x + off.y <= in.halo.y) {
                light = halo_light(local, in.color, in.params);
            }
            return vec4<f32>(light, 0.0);
        }
        // Dot: a rounded square with one pixel of ramp across its edge.
        case 2: {
            alpha *= clamp(0.5 - rounded(in.local, in.params.x, in.params.y), 0.0, 1.0);
        }
        // Highlight: a white sheen over the dot's upper half, strongest at its
        // top edge and gone at its middle line.
        case 3: {
            let cover = clamp(0.5 - rounded(in.local, in.params.x, in.params.y), 0.0, 1.0);
            rgb = vec3<f32>(1.0, 1.0, 1.0);
            alpha *= cover * 0.22 * clamp(-in.local.y / in.params.x, 0.0, 1.0);
        }
        // Glass over the whole screen, measured in points so that it looks the
        // same at every scale: a faint lifted line every params.w points and a
        // vignette between the radii params.y and params.z. Through the blend
        // the line lifts the target toward white, the dark part scales it down.
        case 5: {
            let scale = in.params.x;
            let point = in.world / scale;
            let period = in.params.w;
            var on_line = 0.0;
            if (point.y - floor(point.y / period) * period <= 1.0) {
                on_line = 1.0;
            }
            let line = 0.035 * on_line;
            let reach = length(in.world - globals.screen * 0.5) / scale;
            let dark = 0.5 * clamp((reach - in.params.y) / (in.params.z - in.params.y), 0.0, 1.0);
            let lift = line * (1.0 - dark);
            return vec4<f32>(lift, lift, lift, dark + lift);
        }
        case 6: {
            return draw_body(in);
        }
        // Hairline from a to b with round ends: the distance is to the segment,
        // and a degenerate segment divides by a tiny number rather than zero.
        // Lines thinner than a pixel keep a pixel's ramp and lose opacity
        // instead, so they shimmer less as they move.
        case 7: {
            let a = in.params.xy;
            let ab = in.params.zw - a;
            let h = clamp(dot(in.local - a, ab) / max(dot(ab, ab), 0.0001), 0.0, 1.0);
            let d = length(in.local - a - ab * h);
            let w = in.kind.y * 0.5;
            alpha *= ss(w + 0.75, w - 0.75, d) * min(1.0, in.kind.y);
            if (in.kind.z > 0.5) {
                alpha *= h * h;
            }
        }
        // Low light over the horizon: brightest at the quad's foot, gone toward
        // its top and its sides.
        case 8: {
            let q = in.local / max(in.half, vec2<f32>(1.0, 1.0));
            let up = clamp(q.y * 0.5 + 0.5, 0.0, 1.0);
            alpha *= up * up * (1.0 - ss(0.45, 1.0, abs(q.x)));
        }
        case 9: {
            return draw_moon(in);
        }
        // Soft round light, measured against the half width alone so that it
        // stays round in a quad that is not square.
        case 10: {
            let r = length(in.local) / max(in.half.x, 1.0);
            alpha *= exp(-5.0 * r * r) * (1.0 - ss(0.75, 1.0, r));
        }
        // Plain (4) and any number we do not know: the quad in its colour.
        default: {}
    }
    return vec4<f32>(rgb * alpha, alpha);
}

// ---------------------------------------------------------------------------
// Piece bodies: the game's ten live looks, drawn afresh from the body's clock.
// Body space runs from -1 to 1 across the sprite with y up; px is one screen
// pixel in those units. "Ink" is coverage, summed and clamped at the end.
// ---------------------------------------------------------------------------

fn draw_body(in: VertexOut) -> vec4<f32> {
    let px = in.params.w;
    let p = vec2<f32>(in.local.x, -in.local.y) * px;
    let seed = in.kind.z;
    let t = in.kind.w;
    var halo = exp(-dot(p, p) * 2.4) * (0.12 + 0.05 * sin(t * 1.1 + seed * 5.0));
    let body = i32(in.kind.y + 0.5);
    // Nothing of a look reaches past radius 0.95; out there the halo is all,
    // and the pixels in the quad's corners cost next to nothing.
    var ink = 0.0;
    if (dot(p, p) <= 0.9025) {
        ink = pb_look(body, p, px, seed, t);
    }
    // Whole inside radius 0.7, gone at 1, so the halo never shows the quad's
    // square edge.
    halo *= pb_share(body);
    halo *= ss(1.0, 0.7, length(p));
    let a = in.color.a * clamp(ink + halo, 0.0, 1.0);
    var rgb = in.color.rgb * a;
    // Moonlight silvers the drawn lines, not the halo, most on the side that
    // faces the moon.
    let toward = in.params.xyz;
    let lit = toward.z * clamp(ink, 0.0, 1.0)
        * (0.35 + 0.65 * clamp(dot(p, toward.xy) * 0.5 + 0.5, 0.0, 1.0));
    rgb = mix(rgb, vec3<f32>(0.93, 0.94, 0.98) * a, lit);
    return vec4<f32>(rgb, a);
}

// How much of the shared halo a look keeps: the sparse orb wants more glow,
// the solid torus, helix and globe of dots less.
fn pb_share(body: i32) -> f32 {
    switch body {
        case 0: { return 1.8; }
        case 4, 9: { return 0.6; }
        case 7, 8: { return 0.5; }
        default: { return 1.0; }
    }
}

// Ink of a line along d = 0. A line thinner than a pixel keeps one pixel's
// width and loses strength instead, so small bodies fade rather than break up.
fn pb_line(px: f32, d: f32, w: f32) -> f32 {
    let c = w * 0.6;
    let e = max(c, px * 0.5);
    return ss(e + px, e - px, abs(d)) * min(1.0, c / (px * 0.5));
}

// Signed distance to an ellipse of semi-axes ax, to first order: good near the
// curve, which is all a line needs.
fn pb_ellipse(q: vec2<f32>, ax: vec2<f32>) -> f32 {
    let e = length(q / ax);
    let g = length(q / (ax * ax)) / max(e, 0.001);
    return (e - 1.0) / max(g, 0.001);
}

// q turned by a, anticlockwise with y up.
fn pb_turn(q: vec2<f32>, a: f32) -> vec2<f32> {
    let c = cos(a);
    let s = sin(a);
    return vec2<f32>(q.x * c - q.y * s, q.x * s + q.y * c);
}

fn pb_disc(px: f32, q: vec2<f32>, r: f32) -> f32 {
    return ss(r + px, r - px, length(q));
}

// A view-space vector turned into the torus's own frame.
fn pb_torus_dir(v: vec3<f32>, roll: f32, tilt: f32) -> vec3<f32> {
    let r = pb_turn(v.xy, roll);
    let ct = cos(tilt);
    let st = sin(tilt);
    return vec3<f32>(r.x, r.y * ct - v.z * st, r.y * st + v.z * ct);
}

// Marches the view ray through this pixel from the front (z = 1) to the back
// (z = -1) against the torus's distance field. Returns the hit point in the
// torus's frame with cover 1, or the point of closest approach with a cover
// that fades over a pixel and a half outside the silhouette. The step count is
// fixed so that no pixel can cost more than forty steps.
fn pb_torus(px: f32, p: vec2<f32>, big_r: f32, tube: f32, roll: f32, tilt: f32) -> vec4<f32> {
    let pr = pb_turn(p, roll);
    let ct = cos(tilt);
    let st = sin(tilt);
    var z = 1.0;
    var dmin = 1.0;
    var at = vec3<f32>(0.0, 0.0, 0.0);
    for (var i = 0; i < 40; i++) {
        let q = vec3<f32>(pr.x, pr.y * ct - z * st, pr.y * st + z * ct);
        let d = length(vec2<f32>(length(q.xz) - big_r, q.y)) - tube;
        if (d < dmin) {
            dmin = d;
            at = q;
        }
        if (d < 0.0004) {
            return vec4<f32>(q, 1.0);
        }
        z -= d;
        if (z < -1.0) {
            break;
        }
    }
    return vec4<f32>(at, ss(px * 1.5, 0.0, dmin));
}

// A wire globe seen through: meridians and parallels on the near side, and
// fainter on the far side. Distances are taken on the sphere so the lines keep
// their width toward the poles.
fn pb_grid(px: f32, p: vec2<f32>, r: f32, tilt: f32, yaw: f32, lons: f32, lats: f32, w: f32) -> f32 {
    let s = p / r;
    let rr = dot(s, s);
    if (rr >= 1.0) {
        return 0.0;
    }
    let ct = cos(tilt);
    let st = sin(tilt);
    var ink = 0.0;
    for (var side = 0; side < 2; side++) {
        var z = sqrt(1.0 - rr);
        var strength = 0.9;
        if (side == 1) {
            z = -z;
            strength = 0.28;
        }
        let y1 = s.y * ct + z * st;
        let z1 = -s.y * st + z * ct;
        let lat = asin(clamp(y1, -1.0, 1.0));
        let lon = atan2(z1, s.x) + yaw;
        let d_lon = abs(fract(lon * lons / 6.2831 + 0.5) - 0.5) * 6.2831 / lons * cos(lat);
        let d_lat = abs(fract(lat * lats / 3.1416 + 0.5) - 0.5) * 3.1416 / lats;
        ink += strength * pb_line(px / r, min(d_lon, d_lat), w);
    }
    return ink;
}

// Integer powers by squaring: exact enough, and unlike pow() defined at zero.
fn pb_pow12(x: f32) -> f32 {
    let x4 = (x * x) * (x * x);
    return x4 * x4 * x4;
}

fn pb_pow28(x: f32) -> f32 {
    let x4 = (x * x) * (x * x);
    let x8 = x4 * x4;
    return x8 * x8 * x8 * x4;
}

// The ink of one look at body point p.
fn pb_look(body: i32, p: vec2<f32>, px: f32, seed: f32, t: f32) -> f32 {
    var ink = 0.0;
    switch body {
        // orb: 52 glowing points spread evenly over a turning sphere by the
        // golden angle, with a bright scan sweeping round.
        case 0: {
            let yaw = t * 6.2831 / 7.0 + seed * 6.2831;
            let tilt = 0.3 + 0.3 * sin(seed * 12.0);
            let ct = cos(tilt);
            let st = sin(tilt);
            let scan = t * 1.4 + seed * 4.0;
            for (var i = 0; i < 52; i++) {
                let f = f32(i);
                let y = 1.0 - 2.0 * (f + 0.5) / 52.0;
                let r = sqrt(1.0 - y * y);
                let a = f * 2.39996 + yaw;
                let x = r * cos(a);
                let z = r * sin(a);
                let y1 = y * ct - z * st;
                let z2 = y * st + z * ct;
                let near = (z2 + 1.0) * 0.5;
                let lit = pb_pow12(max(0.0, cos(a - scan))) * near;
                let at = vec2<f32>(x, -y1) * 0.6;
                let d = length(p - at);
                let size = 0.026 + 0.04 * near;
                ink += (0.16 + 0.55 * near + 0.9 * lit) * pb_disc(px, p - at, size)
                    + 0.2 * lit * exp(-d * d / (size * size * 4.0));
            }
        }
        // globe: a wire globe nodding slowly, with its outline.
        case 1: {
            let tilt = 0.25 + 0.2 * sin(seed * 7.0) + 0.06 * sin(t * 0.3);
            ink = pb_grid(px, p, 0.74, tilt, t * 0.35 + seed * 6.2831, 12.0, 8.0, 0.021)
                + 0.5 * pb_line(px, length(p) - 0.74, 0.012);
        }
        // polar: the same globe seen from near its pole.
        case 2: {
            let tilt = 1.15 + 0.15 * sin(t * 0.3 + seed * 5.0);
            ink = 0.85 * pb_grid(px, p, 0.74, tilt, t * 0.3 + seed * 6.2831, 14.0, 7.0, 0.022)
                + 0.5 * pb_line(px, length(p) - 0.74, 0.012);
        }
        // orbit: two tilted elliptic orbits, each with a moon that grows as it
        // swings toward the viewer.
        case 3: {
            let lean = 0.42 + 0.12 * sin(t * 0.35 + seed * 6.0);
            for (var i = 0; i < 2; i++) {
                let f = f32(i);
                let q = pb_turn(p, seed * 3.0 + f * 0.3 + 0.08 * sin(t * 0.4 + f));
                let ax = vec2<f32>(0.74 - 0.04 * f, 0.74 * lean * (1.0 - 0.18 * f));
                ink += 0.75 * pb_line(px, pb_ellipse(q, ax), 0.016);
                let m = t * (0.55 + 0.3 * f) + seed * 7.0 + f * 2.6;
                let at = vec2<f32>(cos(m) * ax.x, sin(m) * ax.y);
                let near = 0.5 - 0.5 * sin(m);
                let size = 0.045 + 0.04 * near;
                ink += ss(size + px, size - px, length(q - at)) * (0.55 + 0.45 * near);
            }
        }
        // ring: a lit torus with a fine grid on it. Only pixels inside a disc
        // just larger than the torus pay for the march.
        case 4: {
            let big_r = 0.47;
            let tube = 0.2;
            if (length(p) < big_r + tube + 0.03) {
                let roll = seed * 6.2831 + 0.12 * sin(t * 0.21);
                let tilt = 0.9 + 0.2 * sin(t * 0.27 + seed * 4.0);
                let hit = pb_torus(px, p, big_r, tube, roll, tilt);
                let at = hit.xyz;
                let cover = hit.w;
                if (cover > 0.0) {
                    let ring = big_r * normalize(at.xz);
                    let n = normalize(at - vec3<f32>(ring.x, 0.0, ring.y));
                    let view = pb_torus_dir(vec3<f32>(0.0, 0.0, 1.0), roll, tilt);
                    let light = pb_torus_dir(normalize(vec3<f32>(-0.5, 0.6, 0.8)), roll, tilt);
                    let diff = max(dot(n, light), 0.0);
                    let facing = max(dot(n, view), 0.15);
                    let u = atan2(at.z, at.x) + t * 0.18;
                    let v = atan2(at.y, length(at.xz) - big_r) - t * 0.3;
                    let wide = length(at.xz);
                    // Grid distances in surface units, thinned where the
                    // surface turns away so the lines keep a steady look.
                    let du = abs(fract(u * 32.0 / 6.2831 + 0.5) - 0.5) * 6.2831 / 32.0 * wide;
                    let dv = abs(fract(v * 8.0 / 6.2831 + 0.5) - 0.5) * 6.2831 / 8.0 * tube;
                    let lines = max(pb_line(px, du * sqrt(facing), 0.011),
                                    0.55 * pb_line(px, dv * sqrt(facing), 0.01));
                    ink = cover * (lines * (0.4 + 0.6 * diff) + 0.1 * diff);
                }
            }
        }
        // veil: fourteen thin ellipses, each a circle turning in space seen
        // edge-on by its normal's slant.
        case 5: {
            for (var i = 0; i < 14; i++) {
                let f = f32(i);
                let al = f * 2.4 + t * 0.21 + seed * 6.0;
                let be = f * 1.3 + t * 0.13;
                let n = vec3<f32>(cos(al) * sin(be), sin(al) * sin(be), cos(be));
                let c = 0.06 * vec2<f32>(sin(f * 3.0 + t * 0.4), cos(f * 2.0 + t * 0.33));
                let q = pb_turn(p - c, -atan2(n.y, n.x));
                let ax = vec2<f32>(0.64 * abs(n.z) + 0.02, 0.64);
                ink += 0.22 * pb_line(px, pb_ellipse(q, ax), 0.012);
            }
        }
        // twist: sixteen ellipses fanned into a twisted band.
        case 6: {
            let q = pb_turn(p, seed * 3.0 + 0.2 * sin(t * 0.2));
            for (var i = 0; i < 16; i++) {
                let f = f32(i) / 16.0;
                let al = f * 3.1416 + t * 0.3 + seed * 4.0;
                let qq = pb_turn(q, f * 0.7);
                let ax = vec2<f32>(0.68 * abs(cos(al)) + 0.015, 0.68);
                ink += 0.3 * pb_line(px, pb_ellipse(qq, ax), 0.011);
            }
        }
        // helix: a sphere wrapped in a spiral stripe. The stripe's edge widens
        // toward the limb, where the surface is seen at a slant.
        case 7: {
            let s = p / 0.73;
            let rr = dot(s, s);
            if (rr < 1.0) {
                let z = sqrt(1.0 - rr);
                let tilt = 0.35 + 0.2 * sin(seed * 9.0);
                let y1 = s.y * cos(tilt) + z * sin(tilt);
                let z1 = -s.y * sin(tilt) + z * cos(tilt);
                let lat = asin(clamp(y1, -1.0, 1.0));
                let lon = atan2(z1, s.x) + t * 0.4 + seed * 6.2831;
                let band = fract((lon + lat * 1.7) * 9.0 / 6.2831);
                let e = max(px * 18.0 / (6.2831 * 0.73 * max(z, 0.25)), 0.008);
                let stripe = ss(0.25 - e, 0.25 + e, abs(band - 0.5));
                ink = stripe * (0.5 + 0.5 * z) * ss(1.0, 1.0 - px * 3.0, rr);
            }
        }
        // candy: a shiny torus with a candy-cane stripe and a moving light.
        case 8: {
            let big_r = 0.5;
            if (length(p) < big_r + 0.245) {
                let roll = seed * 6.2831 + 0.15 * sin(t * 0.23);
                let tilt = 0.95 + 0.16 * sin(t * 0.31 + seed * 3.0);
                let hit = pb_torus(px, p, big_r, 0.215, roll, tilt);
                let at = hit.xyz;
                let cover = hit.w;
                if (cover > 0.0) {
                    let ring = big_r * normalize(at.xz);
                    let n = normalize(at - vec3<f32>(ring.x, 0.0, ring.y));
                    let view = pb_torus_dir(vec3<f32>(0.0, 0.0, 1.0), roll, tilt);
                    let sw = t * 0.25 + seed * 4.0;
                    let light = pb_torus_dir(normalize(vec3<f32>(-0.55 + 0.2 * sin(sw), 0.6, 0.75)), roll, tilt);
                    let diff = max(dot(n, light), 0.0);
                    let shine = pb_pow28(max(dot(reflect(-light, n), view), 0.0));
                    let u = atan2(at.z, at.x);
                    let v = atan2(at.y, length(at.xz) - big_r);
                    let band = fract((u * 9.0 + v) / 6.2831 - t * 0.12);
                    let facing = max(dot(n, view), 0.25);
                    let ew = max(px * 9.0 / (6.2831 * big_r * facing), 0.01);
                    let stripe = ss(0.25 - ew, 0.25 + ew, abs(band - 0.5));
                    ink = cover * ((0.2 + 0.8 * stripe) * (0.18 + 0.72 * diff) + 0.55 * shine);
                }
            }
        }
        // halftone, for 9 and every other number: a turning globe of land and
        // sea printed as a dot screen at 45 degrees. Each dot samples the globe
        // once at its cell's centre, so the dots stay round.
        default: {
            let g = 0.052;
            let q = vec2<f32>(p.x + p.y, p.y - p.x) * 0.70710678;
            let cq = (floor(q / g) + 0.5) * g;
            let c = vec2<f32>(cq.x - cq.y, cq.x + cq.y) * 0.70710678;
            let s = c / 0.74;
            let rr = dot(s, s);
            if (rr < 1.0) {
                let z = sqrt(1.0 - rr);
                let n = vec3<f32>(s.x, s.y, z);
                let tilt = 0.35 + 0.2 * sin(seed * 5.0);
                let y1 = n.y * cos(tilt) + n.z * sin(tilt);
                let z1 = -n.y * sin(tilt) + n.z * cos(tilt);
                let lon = atan2(n.x, z1) + t * 0.4 + seed * 6.2831;
                let lat = asin(clamp(y1, -1.0, 1.0));
                let land = sin(lon * 2.0 + sin(lat * 3.0) * 0.8) * cos(lat * 1.6)
                    + 0.35 * sin(lon * 5.0 - lat * 2.0);
                let band = ss(-0.15, 0.45, land);
                let light = normalize(vec3<f32>(-0.5, 0.55, 0.65));
                let lum = max(0.0, dot(n, light));
                let tone = (0.08 + 0.92 * lum) * (0.18 + 0.82 * band);
                // Dots shrink toward the limb, where the screen would crowd.
                let size = g * 0.56 * sqrt(tone) * ss(0.02, 0.45, z);
                ink = ss(size + px, size - px, length(p - c)) * (0.5 + 0.5 * lum);
            }
        }
    }
    return ink;
}

// ---------------------------------------------------------------------------
// The moon: a full moon seen as a world, grey seas over pale highlands, craters
// whose walls and rims catch the light, the globe swaying a little on its axis.
// ---------------------------------------------------------------------------

// Cheap lattice hash; its inputs are whole lattice points plus fixed offsets.
fn mn_hash(q: vec3<f32>) -> f32 {
    var p = fract(q * 0.3183099 + 0.1);
    p = p * 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

// Value noise with a Hermite fade, smooth enough for seas and grain.
fn mn_noise(x: vec3<f32>) -> f32 {
    let i = floor(x);
    var f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    let n000 = mn_hash(i + vec3<f32>(0.0, 0.0, 0.0));
    let n100 = mn_hash(i + vec3<f32>(1.0, 0.0, 0.0));
    let n010 = mn_hash(i + vec3<f32>(0.0, 1.0, 0.0));
    let n110 = mn_hash(i + vec3<f32>(1.0, 1.0, 0.0));
    let n001 = mn_hash(i + vec3<f32>(0.0, 0.0, 1.0));
    let n101 = mn_hash(i + vec3<f32>(1.0, 0.0, 1.0));
    let n011 = mn_hash(i + vec3<f32>(0.0, 1.0, 1.0));
    let n111 = mn_hash(i + vec3<f32>(1.0, 1.0, 1.0));
    let x00 = mix(n000, n100, f.x);
    let x10 = mix(n010, n110, f.x);
    let x01 = mix(n001, n101, f.x);
    let x11 = mix(n011, n111, f.x);
    let y0 = mix(x00, x10, f.y);
    let y1 = mix(x01, x11, f.y);
    return mix(y0, y1, f.z);
}

// Four octaves; the odd factor and the offsets keep the octaves' lattices
// from lining up.
fn mn_fbm(q: vec3<f32>) -> f32 {
    var p = q;
    var v = 0.0;
    var a = 0.5;
    for (var i = 0; i < 4; i++) {
        v += a * mn_noise(p);
        p = p * 2.03 + vec3<f32>(1.7, 9.2, 3.1);
        a *= 0.5;
    }
    return v;
}

// Brightness change from the craters near surface point p, on a lattice of
// cells of size 1/scale with about every other cell holding one crater. A
// crater's floor darkens, most on the wall facing away from the light; its rim
// brightens, most on the side facing it.
fn mn_craters(p: vec3<f32>, scale: f32, light: vec3<f32>) -> f32 {
    let c = p * scale;
    let i = floor(c);
    let f = fract(c);
    var shade = 0.0;
    for (var z = -1; z <= 1; z++) {
        for (var y = -1; y <= 1; y++) {
            for (var x = -1; x <= 1; x++) {
                let g = vec3<f32>(f32(x), f32(y), f32(z));
                let cell = i + g;
                if (mn_hash(cell + 41.9) > 0.5) {
                    continue;
                }
                let at = g + vec3<f32>(mn_hash(cell), mn_hash(cell + 11.3), mn_hash(cell + 27.1));
                let size = 0.16 + 0.28 * mn_hash(cell + 5.7);
                let away = f - at;
                let d = length(away) / size;
                if (d < 1.3) {
                    let facing = dot(normalize(away + 0.0001), light);
                    let bowl = 1.0 - ss(0.55, 1.0, d);
                    let rim = ss(0.8, 1.0, d) * (1.0 - ss(1.0, 1.3, d));
                    shade += bowl * (-0.07 - 0.16 * facing) + rim * (0.06 + 0.1 * facing);
                }
            }
        }
    }
    return shade;
}

fn draw_moon(in: VertexOut) -> vec4<f32> {
    let edge_w = in.params.x;
    let clock = in.params.y;
    let p = vec2<f32>(in.local.x, -in.local.y) / in.params.z;
    let r = length(p);
    // Outside the disc nothing is evaluated: the corners of the quad are free.
    let edge = 1.0 - ss(1.0 - edge_w, 1.0, r);
    if (edge <= 0.0) {
        return vec4<f32>(0.0, 0.0, 0.0, 0.0);
    }
    let n = vec3<f32>(p.x, p.y, sqrt(max(0.0, 1.0 - r * r)));
    // Two slow sways, 40 and 72 seconds round, so the face takes six minutes
    // to come back to where it was.
    let sway = 0.12 * sin(clock * 6.2831853 / 40.0);
    let nod = 0.07 * sin(clock * 6.2831853 / 72.0 + 1.3);
    let cs = cos(sway);
    let sn_ = sin(sway);
    let cn = cos(nod);
    let sn = sin(nod);
    var q = vec3<f32>(n.x * cs + n.z * sn_, n.y, -n.x * sn_ + n.z * cs);
    q = vec3<f32>(q.x, q.y * cn - q.z * sn, q.y * sn + q.z * cn);
    let light = normalize(vec3<f32>(-0.2, 0.16, 0.97));
    // The craters' light turns with the sway only, as the game's does.
    let surface = vec3<f32>(light.x * cs + light.z * sn_, light.y, -light.x * sn_ + light.z * cs);
    let seas = ss(0.46, 0.62, mn_fbm(q * 1.25 + vec3<f32>(3.1, 1.7, 4.2)));
    let grain = mn_fbm(q * 11.0);
    var albedo = mix(0.95, 0.64, seas) * (0.9 + 0.2 * grain);
    // Three lattices of craters, from one call in a loop: one copy of the
    // crater code to compile rather than three.
    let crater_shifts = array<f32, 3>(0.0, 3.7, 8.1);
    let crater_scales = array<f32, 3>(2.6, 6.5, 14.0);
    let crater_weights = array<f32, 3>(0.55, 0.35, 0.15);
    var craters = 0.0;
    for (var i = 0; i < 3; i++) {
        craters += crater_weights[i] * mn_craters(q + crater_shifts[i], crater_scales[i], surface);
    }
    albedo += craters;
    // The light is taken with the screen's normal, not the globe's, so the lit
    // side stays put while the surface sways under it; the dusty term keeps
    // the full disc nearly as bright at its limb as at its centre.
    let lambert = max(dot(n, light), 0.0);
    let dust = 2.0 * lambert / (lambert + n.z + 0.001);
    let lit = mix(lambert, dust, 0.8);
    let tint = mix(in.color.rgb, in.color.rgb * vec3<f32>(0.82, 0.84, 0.89), seas);
    let colour = clamp(tint * albedo * (0.1 + 0.95 * lit), vec3<f32>(0.0), vec3<f32>(1.0));
    let a = in.color.a * edge;
    return vec4<f32>(colour * a, a);
}
