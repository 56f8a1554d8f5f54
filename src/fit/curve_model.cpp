/*
 * Prepares the points for the solver and evaluates the logistic curve on them, giving the weighted
 * residuals, their sum of squares and their derivatives in theta. curveData takes the logarithms
 * and the roots of the weights once, so that the loops over theta reuse them; toCurve brings a
 * theta back to plain c and f.
 */
#include "fit/curve_model.h"

#include <cmath>

#include "fit/logistic_shape.h"
#include "fit/portable_math.h"

namespace luminex {

CurveData curveData(const std::vector<CurvePoint>& points, CurveWeights weights) {
    CurveData data;
    data.logConcentration.reserve(points.size());
    data.value.reserve(points.size());
    data.rootWeight.reserve(points.size());
    for (const CurvePoint& point : points) {
        data.logConcentration.push_back(portableLog(point.concentration));
        data.value.push_back(point.value);
        // The root, because residuals are squared afterwards: under InverseSquare a value of 200
        // has weight 1/40000 and root 1/200, so its residual is a relative error.
        data.rootWeight.push_back(std::sqrt(pointWeight(point.value, weights)));
    }
    return data;
}

LogisticCurve toCurve(const SolverParameters& theta) {
    return {theta[0], theta[1], portableExp(theta[2]), theta[3], portableExp(theta[4])};
}

double LogisticModel::residuals(const SolverParameters& theta, Eigen::VectorXd& r) const {
    const double f = portableExp(theta[4]);
    double sum = 0.0;
    for (std::size_t i = 0; i < data_.size(); ++i) {
        const auto row = static_cast<Eigen::Index>(i);
        const double m = theta[0] + theta[1] * logisticShape(theta[3] * (data_.logConcentration[i] - theta[2]), f);
        r[row] = data_.rootWeight[i] * (data_.value[i] - m);
        sum += r[row] * r[row];
    }
    return sum;
}

void LogisticModel::jacobian(const SolverParameters& theta, Eigen::MatrixXd& j) const {
    const double b = theta[1];
    const double logC = theta[2];
    const double d = theta[3];
    const double f = portableExp(theta[4]);
    for (std::size_t i = 0; i < data_.size(); ++i) {
        const auto row = static_cast<Eigen::Index>(i);
        const double offset = data_.logConcentration[i] - logC;
        const double s = d * offset;
        const double plus = softplus(s);
        const double h = shapeOfSoftplus(plus, f);
        const double slope = -f * logistic(s) * h;  // dh/ds
        // The residual is value minus curve, so the minus sign of every derivative is carried
        // here.
        const double w = -data_.rootWeight[i];
        j(row, 0) = w;
        j(row, 1) = w * h;
        j(row, 2) = w * b * slope * -d;
        j(row, 3) = w * b * slope * offset;
        // The closing f is the chain rule through f = e^theta[4]. With four parameters
        // parameterCount is 4 and column 4 stays unwritten.
        if (parameters_ == 5)
            j(row, 4) = w * b * h * -plus * f;
    }
}

}  // namespace luminex
