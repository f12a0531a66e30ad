"""Drawing helpers for the skin: signed distances, coverage, height-field lighting, noise, shadows.

Every length here is in panel units; an image has SCALE pixels per unit. A Canvas is one image or
one sprite region: it knows the panel position of its top-left corner, so shapes are placed with
the same numbers as in the layout table. Images are float RGB(A) arrays in 0..1.
"""
import numpy as np
from scipy import ndimage as ndi

SCALE = 2  # image pixels per panel unit

# One light for everything: from the top left, fairly high.
LIGHT = np.array([-0.48, -0.58, 0.66])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF = HALF / np.linalg.norm(HALF)


class Canvas:
    """A pixel grid whose pixel centres are known in panel units."""

    def __init__(self, w_px, h_px, left=0.0, top=0.0):
        self.w, self.h = w_px, h_px
        self.X = (np.arange(w_px)[None, :] + 0.5) / SCALE + left
        self.Y = (np.arange(h_px)[:, None] + 0.5) / SCALE + top

    @classmethod
    def centred(cls, w_px, h_px, cx, cy):
        """A sprite region of w by h pixels whose centre sits on panel point (cx, cy)."""
        return cls(w_px, h_px, cx - w_px / (2 * SCALE), cy - h_px / (2 * SCALE))

    def zeros(self, ch=None):
        return np.zeros((self.h, self.w) if ch is None else (self.h, self.w, ch), np.float64)

    def full(self, value, ch=3):
        return np.ones((self.h, self.w, ch)) * np.asarray(value, np.float64)


# ---- signed distances (negative inside) ------------------------------------------------------

def circle(c, cx, cy, r):
    return np.hypot(c.X - cx, c.Y - cy) - r


def ring(c, cx, cy, r_in, r_out):
    d = np.hypot(c.X - cx, c.Y - cy)
    return np.maximum(r_in - d, d - r_out)


def box(c, x, y, w, h, r=0.0):
    """Rounded rectangle with top-left (x, y) and size w by h."""
    qx = np.abs(c.X - (x + w / 2)) - (w / 2 - r)
    qy = np.abs(c.Y - (y + h / 2)) - (h / 2 - r)
    out = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return out + np.minimum(np.maximum(qx, qy), 0) - r


def polygon(c, pts, r=0.0):
    """Convex polygon (points in order), corners rounded by r (the outline grows by r)."""
    pts = np.asarray(pts, np.float64)
    n = len(pts)
    dist = None
    inside = None
    area = 0.0
    for k in range(n):
        ax, ay = pts[k]
        bx, by = pts[(k + 1) % n]
        area += ax * by - bx * ay
    sgn = 1.0 if area > 0 else -1.0
    for k in range(n):
        ax, ay = pts[k]
        bx, by = pts[(k + 1) % n]
        ex, ey = bx - ax, by - ay
        px, py = c.X - ax, c.Y - ay
        t = np.clip((px * ex + py * ey) / (ex * ex + ey * ey), 0, 1)
        d = np.hypot(px - t * ex, py - t * ey)
        side = (ex * py - ey * px) * sgn >= 0
        dist = d if dist is None else np.minimum(dist, d)
        inside = side if inside is None else inside & side
    return np.where(inside, -dist, dist) - r


def hexagon(c, cx, cy, r, angle=0.0):
    a = np.radians(angle) + np.arange(6) * np.pi / 3
    return polygon(c, np.stack([cx + r * np.cos(a), cy + r * np.sin(a)], 1))


def cover(sdf, soft=1.0):
    """Anti-aliased coverage of a shape: one pixel of ramp (times soft) across its edge."""
    return np.clip(0.5 - sdf * SCALE / soft, 0.0, 1.0)


def smooth01(t):
    t = np.clip(t, 0.0, 1.0)
    return t * t * (3 - 2 * t)


# ---- height fields ---------------------------------------------------------------------------

def bevel(sdf, width, height=1.0, power=0.5):
    """A plateau that rises over `width` units inside the edge: a rounded (quarter-round) edge."""
    t = np.clip(-sdf / width, 0, 1)
    return height * (1 - (1 - t) ** 2) ** power


def dome(c, cx, cy, r, height):
    d2 = ((c.X - cx) ** 2 + (c.Y - cy) ** 2) / (r * r)
    return height * np.sqrt(np.clip(1 - d2, 0, 1))


def normals(h):
    gy, gx = np.gradient(h)
    gx = gx * SCALE
    gy = gy * SCALE
    inv = 1 / np.sqrt(gx * gx + gy * gy + 1)
    return -gx * inv, -gy * inv, inv


def across(c, s, k=1.0):
    """Normals of a round bar seen from above: s in -1..1 is the position across the bar (a field
    that varies along x for a bar lying along y, and the other way round); k < 1 flattens it.
    Returns the normal's component along the direction s varies in, and its z."""
    t = np.clip(s * k, -0.999, 0.999)
    return t, np.sqrt(np.clip(1 - t * t, 0.0025, 1))


def bar_normals(c, s, k=1.0, along_x=True):
    """Full normals of a round bar lying along x (s varies with y) or along y (s varies with x)."""
    t, z = across(c, s, k)
    zero = np.zeros((c.h, c.w))
    t = t + zero
    z = z + zero
    return (zero, t, z) if along_x else (t, zero, z)


def diffuse(n):
    """Lambert term, 1 for a flat face."""
    nx, ny, nz = n
    return np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0, None) / LIGHT[2]


def specular(n, power):
    nx, ny, nz = n
    return np.clip(nx * HALF[0] + ny * HALF[1] + nz * HALF[2], 0, 1) ** power


def environment(n, sharp=1.0):
    """Brightness a polished metal surface reflects: a soft studio with a large window at the
    top left and a dark floor. sharp > 1 narrows the window's reflection."""
    nx, ny, nz = n
    rx, ry, rz = 2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1
    toward = np.clip(rx * LIGHT[0] + ry * LIGHT[1] + rz * LIGHT[2], -1, 1)
    window = np.clip((toward - 0.55) / 0.45, 0, 1) ** (2 * sharp)
    sky = np.clip(rz, 0, 1)
    floor = np.clip(-ry, 0, 1)  # surfaces tilted toward the viewer's bottom see the table
    horizon = np.exp(-(rz / 0.35) ** 2)
    return 0.16 + 0.46 * sky ** 1.5 + 0.20 * horizon + 0.75 * window - 0.08 * floor


# ---- noise -----------------------------------------------------------------------------------

def noise(c, seed, sigma_px=0.0, aniso=None):
    """Unit-variance gaussian noise, optionally blurred (isotropically, or by (sy, sx) pixels)."""
    rng = np.random.default_rng(seed)
    n = rng.standard_normal((c.h, c.w))
    if aniso is not None:
        n = ndi.gaussian_filter(n, aniso, mode="wrap")
    elif sigma_px > 0:
        n = ndi.gaussian_filter(n, sigma_px, mode="wrap")
    return n / (n.std() + 1e-12)


def spun(c, cx, cy, seed, rings_px=0.7):
    """Concentric machining marks: noise that varies with radius only (plus a little wander)."""
    rng = np.random.default_rng(seed)
    table = ndi.gaussian_filter1d(rng.standard_normal(4096), rings_px)
    table = table / table.std()
    r = np.hypot(c.X - cx, c.Y - cy) * SCALE
    k = np.clip(r, 0, 4094)
    i = k.astype(int)
    f = k - i
    return table[i] * (1 - f) + table[i + 1] * f


# ---- compositing -----------------------------------------------------------------------------

def over(img, colour, alpha):
    """Paint colour (field or constant) over img with coverage alpha, in place."""
    a = np.asarray(alpha)[..., None]
    img[..., :3] = img[..., :3] * (1 - a) + np.asarray(colour) * a
    return img


def darken(img, amount):
    """Multiply img by (1 - amount) (a shadow), in place."""
    img[..., :3] *= (1 - np.clip(amount, 0, 1))[..., None]
    return img


def drop_shadow(mask, dx, dy, blur, strength):
    """Shadow of a shape with coverage mask, cast by the top-left light: offset and softened."""
    m = ndi.shift(mask, (dy * SCALE, dx * SCALE), order=1, mode="constant")
    m = ndi.gaussian_filter(m, blur * SCALE)
    return strength * m


def inner_shadow(mask, dx, dy, blur, strength):
    """Shadow inside a recess whose opening is mask: the rim at the top left shades the floor."""
    outside = 1 - mask
    m = ndi.shift(outside, (dy * SCALE, dx * SCALE), order=1, mode="constant", cval=1.0)
    m = ndi.gaussian_filter(m, blur * SCALE)
    return strength * m * mask


def with_shadow(colour, mask, shadow):
    """A sprite of a part (colour field, coverage mask) over its own soft black shadow: straight
    RGBA, transparent and black where neither is."""
    a = mask + shadow * (1 - mask)
    out = np.zeros(mask.shape + (4,))
    out[..., :3] = colour * (mask / np.maximum(a, 1e-6))[..., None]
    out[..., 3] = a
    out[a <= 0] = 0
    return out


def to_u8(img):
    return np.round(np.clip(img, 0, 1) * 255).astype(np.uint8)


def local(c, img, x0, y0, x1, y1):
    """The part of canvas c and image img that covers panel box (x0, y0)-(x1, y1), as a smaller
    canvas and a view into img: elements are drawn there to save time."""
    left = c.X[0, 0] - 0.5 / SCALE
    top = c.Y[0, 0] - 0.5 / SCALE
    j0 = max(0, int(np.floor((x0 - left) * SCALE)))
    i0 = max(0, int(np.floor((y0 - top) * SCALE)))
    j1 = min(c.w, int(np.ceil((x1 - left) * SCALE)))
    i1 = min(c.h, int(np.ceil((y1 - top) * SCALE)))
    sub = Canvas(j1 - j0, i1 - i0, left + j0 / SCALE, top + i0 / SCALE)
    return sub, img[i0:i1, j0:j1]


def around(c, img, cx, cy, r):
    return local(c, img, cx - r, cy - r, cx + r, cy + r)
