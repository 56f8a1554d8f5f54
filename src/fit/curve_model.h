#ifndef LUMINEX_PREP_FIT_CURVE_MODEL_H
#define LUMINEX_PREP_FIT_CURVE_MODEL_H

#include <Eigen/Core>
#include <vector>

#include "fit/curve_points.h"
#include "fit/levenberg_marquardt.h"
#include "fit/logistic_curve.h"

namespace luminex {

// The logistic curve as the solver sees it: its weighted residuals over the
// standards and their Jacobian, in the parameters theta = (a, b, log c, d,
// log f). Working on the logarithms keeps c and f positive without
// constraints; b > 0 is the one constraint (a is the asymptote of the lower
// values, as on the instrument's curves, and the sign of d alone tells
// rising from falling).

// The standards in the form the model uses: log concentration, value and
// the square root of the weight, index by index.
struct CurveData {
    std::vector<double> logConcentration;
    std::vector<double> value;
    std::vector<double> rootWeight;

    std::size_t size() const { return value.size(); }
};

// REQUIRES: as fitCurve's (concentrations > 0 and finite, values finite).
CurveData curveData(const std::vector<CurvePoint>& points, CurveWeights weights);

// The curve of theta: c = e^theta[2], f = e^theta[4].
LogisticCurve toCurve(const SolverParameters& theta);

// The model over `data`, which must outlive it. With 4 parameters log f is
// held at theta[4] (0 for the four-parameter curve) and only a, b, log c, d
// move. Pure; may be used from several threads at once.
class LogisticModel final : public LeastSquaresProblem {
public:
    LogisticModel(const CurveData& data, int parameters) : data_(data), parameters_(parameters) {}

    Eigen::Index residualCount() const override { return static_cast<Eigen::Index>(data_.size()); }
    Eigen::Index parameterCount() const override { return parameters_; }
    // r_i = sqrt(w_i) (y_i - m_i), m_i the curve at x_i; returns sum r_i^2.
    double residuals(const SolverParameters& theta, Eigen::VectorXd& r) const override;
    // d r_i / d theta_k for the moving parameters.
    void jacobian(const SolverParameters& theta, Eigen::MatrixXd& j) const override;
    // b > 0.
    bool admissible(const SolverParameters& theta) const override { return theta[1] > 0.0; }

private:
    const CurveData& data_;
    int parameters_;
};

}  // namespace luminex

#endif
