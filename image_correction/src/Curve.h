#pragma once

#include <vector>

namespace zep {

// A point of the tone curves: x is the input level, y the output level; every
// point of the engine has z = 0.
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    Vec3 operator+(const Vec3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vec3 operator-(const Vec3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    Vec3 operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    Vec3& operator+=(const Vec3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
};

// A curve through control points, sampled into nodes as the points arrive.
class Curve {
public:
    virtual ~Curve() = default;

    void addControlPoint(const Vec3& point);
    void addNode(const Vec3& node) { nodes.push_back(node); }

    std::vector<Vec3> controlPoints;
    std::vector<Vec3> nodes;
    int steps = 256;

protected:
    virtual void onControlPointAdded() = 0;
};

// Each new control point completes the segment between the second and third
// of the last four points: steps + 1 nodes, the ends shared with the
// neighbouring segments (and so appearing twice).
class CatmullRom : public Curve {
protected:
    void onControlPointAdded() override;
};

}  // namespace zep
