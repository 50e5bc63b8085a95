"""Reference statistics for the image analyser's tests, computed with numpy.

analyser_reference.py FILE WIDTH HEIGHT: FILE holds WIDTH * HEIGHT RGB pixels;
prints one "name value" line per statistic.
"""
import sys

import numpy as np


def robust_min(share, fraction):
    above = np.nonzero(np.cumsum(share) > fraction)[0]
    return int(above[0]) + 1 if above.size else 256


def robust_max(share, fraction):
    above = np.nonzero(np.cumsum(share[::-1]) > fraction)[0]
    return 255 - int(above[0]) - 1 if above.size else -1


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    pixels = np.fromfile(path, dtype=np.uint8).reshape(height * width, 3).astype(np.int64)
    channels = {"r": pixels[:, 0], "g": pixels[:, 1], "b": pixels[:, 2]}
    channels["l"] = (pixels[:, 0] + pixels[:, 1] + pixels[:, 2]) // 3
    out = {}
    for name in "rgb":
        out["mean_" + name] = channels[name].mean()
    out["mean_l"] = (out["mean_g"] + out["mean_r"] + out["mean_b"]) / 3
    for name in "rgbl":
        values = channels[name]
        variance = np.mean((values - out["mean_" + name]) ** 2)
        out["var_" + name] = variance
        out["std_" + name] = np.sqrt(variance)
        share = np.bincount(values, minlength=256) / len(pixels)
        out["min_" + name] = robust_min(share, 0.01)
        out["max_" + name] = robust_max(share, 0.01)
        for percent in (25, 50, 75):
            out["quantile%d%s" % (percent, name)] = int(np.quantile(values, percent / 100, method="inverted_cdf"))
    with np.errstate(divide="ignore", invalid="ignore"):
        out["contrast"] = np.float64(out["max_l"] - out["min_l"]) / np.float64(out["min_l"] + out["max_l"])
    counts = np.bincount(channels["l"], minlength=256).astype(np.float64)
    out["contrast_rms"] = np.sqrt(np.sum(counts * (counts + 1 - out["mean_l"]) ** 2) / len(pixels))

    largest = pixels.max(axis=1).astype(np.float32)
    delta = largest - pixels.min(axis=1).astype(np.float32)
    with np.errstate(divide="ignore", invalid="ignore"):
        saturation = np.where(delta < np.float32(1e-5), np.float32(0), delta / largest).astype(np.float32)
    out["min_s"] = min(1.0, float(saturation.min()))
    out["max_s"] = max(0.0, float(saturation.max()))
    out["mean_s"] = saturation.astype(np.float64).sum() / len(pixels)
    out["min_v"] = float(largest.min())
    out["max_v"] = float(largest.max())
    out["mean_v"] = largest.astype(np.float64).sum() / len(pixels)
    for name, value in out.items():
        print(name, repr(float(value)))


main()
